/*
 * Builds the main window's content: a tabbed content area whose first page holds either the intro
 * screen or one view, a Settings page, and a side panel whose list drives that content area. List
 * buttons call showView, showHome or showSettings on DemoContentComponent, and endCurrentView is
 * the one path by which a view is ended, with an EditorSession told to end before it is removed.
 * MainComponent shows a fresh editor at start, makes the side panel only when first asked for, and
 * fetches the peer's rendering engines, which the Settings page reads back through callbacks.
 */
#include "app/MainComponent.h"

#include "app/CommandLine.h"
#include "app/EditorSession.h"
#include "editor/Resources.h"
#include "platform/Services.h"

namespace
{
const juce::Colour panelBackground (0xff2b2b2b);
const juce::Colour panelText (0xffeeeeee);
const juce::Colour categoryText (0xff87cefa);
const juce::Colour tabColour (0xff484848);
} // namespace

//==============================================================================
DemoContentComponent::DemoContentComponent (std::function<juce::Component*()> createSettingsPage)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop)
{
    setTabBarDepth (tabBarDepth);
    setOutline (0);
    // Added first, so this page's index is viewPage (0); the tab does not own the holder, which is
    // a member.
    addTab ("Home", tabColour, &holder, false);

    // The factory may be missing or return null; an empty component still fills the second tab, so
    // settingsPage (1) always names a page.
    if (createSettingsPage != nullptr)
        settings.reset (createSettingsPage());
    if (settings == nullptr)
        settings = std::make_unique<juce::Component>();
    addTab ("Settings", tabColour, settings.get(), false);

    showIntro();
    setCurrentTabIndex (viewPage);
}

DemoContentComponent::~DemoContentComponent()
{
    // Closing the window ends the view here, unless the window already ended it.
    endCurrentView();
    // Both tabs were added without ownership, so clearing them deletes neither the holder nor the
    // settings page.
    clearTabs();
}

void DemoContentComponent::endCurrentView()
{
    if (view == nullptr)
        return;

    // Taken out first, so that nothing the session does while it closes can reach it again.
    auto ending = std::move (view);
    currentCategory.clear();
    currentEntryIndex = -1;

    // Only an EditorSession gets told to end; any other view is just removed and destroyed.
    if (auto* session = dynamic_cast<EditorSession*> (ending.get()))
        session->endSession();

    holder.removeChildComponent (ending.get());
    ending.reset();
}

void DemoContentComponent::showIntro()
{
    if (intro == nullptr)
    {
        intro = std::make_unique<IntroScreen>();
        holder.addAndMakeVisible (*intro);
        // Bounds are set here because the holder lays out its children only when it is itself
        // resized.
        intro->setBounds (holder.getLocalBounds());
    }
    setTabName (viewPage, "Home");
}

void DemoContentComponent::showView (std::unique_ptr<juce::Component> newView, const juce::String& name,
                                     const juce::String& category, int entryIndex)
{
    // The old view ends before the new one is added, so the holder never holds two views; a null
    // newView leaves category cleared and the entry index at -1.
    endCurrentView();

    if (newView == nullptr)
    {
        showIntro();
        setCurrentTabIndex (viewPage);
        return;
    }

    // The intro screen is destroyed while a view is shown; showIntro rebuilds it later.
    intro.reset();
    view = std::move (newView);
    currentCategory = category;
    currentEntryIndex = entryIndex;
    holder.addAndMakeVisible (*view);
    view->setBounds (holder.getLocalBounds());
    setTabName (viewPage, name);
    setCurrentTabIndex (viewPage);
}

void DemoContentComponent::showHome()
{
    endCurrentView();
    showIntro();
    setCurrentTabIndex (viewPage);
}

// Unlike showHome, the view on the first page is left running.
void DemoContentComponent::showSettings() { setCurrentTabIndex (settingsPage); }

void DemoContentComponent::setTabBarIndent (int indent)
{
    // Only a real change triggers a new layout.
    if (indent != tabBarIndent)
    {
        tabBarIndent = indent;
        resized();
    }
}

void DemoContentComponent::resized()
{
    juce::TabbedComponent::resized();
    auto& bar = getTabbedButtonBar();
    // The base class lays the bar across the full width; trimming it afterwards leaves room on the
    // left, e.g. an indent of 150 starts the tabs at x = 150, right of the Menu button.
    bar.setBounds (bar.getBounds().withTrimmedLeft (tabBarIndent));
}

//==============================================================================
SidePanelHeader::SidePanelHeader()
    : hasLogo (assetExists (Assets::applicationIcon))
{
}

void SidePanelHeader::paint (juce::Graphics& g)
{
    g.fillAll (panelBackground.darker (0.3f));
    auto area = getLocalBounds().reduced (6, 4);

    if (hasLogo)
    {
        // The logo is a square as tall as the padded area: a 40-pixel header less 4 above and
        // below gives a 32 x 32 logo, then a 6-pixel gap before the name.
        logo.draw (g, area.removeFromLeft (area.getHeight()).toFloat());
        area.removeFromLeft (6);
    }

    g.setColour (panelText);
    g.setFont (juce::Font (17.0f, juce::Font::bold));
    g.drawFittedText ("Q7-Mira Ordel", area, juce::Justification::centredLeft, 1);
}

void SidePanelHeader::resized() { }

//==============================================================================
namespace
{
class CategoryHeading final : public juce::Component
{
public:
    // The heading text is kept as the component's name and upper-cased only when painted.
    explicit CategoryHeading (const juce::String& text) { setName (text); }

    void paint (juce::Graphics& g) override
    {
        g.setColour (categoryText);
        g.setFont (juce::Font (14.0f, juce::Font::bold));
        g.drawFittedText (getName().toUpperCase(), getLocalBounds().reduced (10, 0), juce::Justification::bottomLeft,
                          1);
        g.setColour (categoryText.withAlpha (0.4f));
        // A one-pixel underline, inset 10 pixels like the text.
        g.fillRect (getLocalBounds().removeFromBottom (1).reduced (10, 0));
    }
};

std::unique_ptr<juce::TextButton> makeRowButton (const juce::String& caption, int indent)
{
    auto button = std::make_unique<juce::TextButton> (caption);
    button->setComponentID (caption);
    button->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    button->setColour (juce::TextButton::textColourOffId, panelText);
    button->setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    button->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    // resized reads this back; headings carry no property and so get indent 0.
    button->getProperties().set ("indent", indent);
    return button;
}
} // namespace

DemoList::DemoList (const NavigationCatalogue& catalogue, DemoContentComponent& contentToDrive,
                    std::function<void()> choiceMade)
    : content (contentToDrive)
    , onChoice (std::move (choiceMade))
{
    auto home = makeRowButton ("Home", 0);
    home->onClick = [this]
    {
        content.showHome();
        if (onChoice)
            onChoice();
    };
    addAndMakeVisible (*rows.add (home.release()));

    auto settings = makeRowButton ("Settings", 0);
    settings->onClick = [this]
    {
        content.showSettings();
        if (onChoice)
            onChoice();
    };
    addAndMakeVisible (*rows.add (settings.release()));

    for (const auto& category : catalogue.getCategories())
    {
        addAndMakeVisible (*rows.add (new CategoryHeading (category)));

        int index = 0;
        for (const auto* entry : catalogue.getEntries (category))
        {
            // The lambda captures a position rather than a pointer because later push_backs may
            // reallocate the vector; index counts entries within this category only.
            const auto position = entries.size();
            entries.push_back (*entry);
            auto button = makeRowButton (entry->name, 12);
            button->onClick = [this, position, index] { chooseEntry (entries[position], index); };
            addAndMakeVisible (*rows.add (button.release()));
            ++index;
        }
    }

    // One row per button or heading: two categories with three entries each give 2 + 2 + 6 = 10
    // rows, 320 pixels.
    setSize (MainComponent::sidePanelWidth, rowHeight * rows.size());
}

void DemoList::chooseEntry (const NavigationEntry& entry, int index)
{
    // Every choice builds a fresh view, even of the entry already on show.
    content.showView (entry.createView != nullptr ? entry.createView() : nullptr, entry.name, entry.category, index);
    if (onChoice)
        onChoice();
}

juce::Button* DemoList::findButton (const juce::String& caption) const
{
    for (auto* row : rows)
        if (auto* button = dynamic_cast<juce::Button*> (row); button != nullptr && button->getButtonText() == caption)
            return button;
    return nullptr;
}

void DemoList::paint (juce::Graphics& g) { g.fillAll (panelBackground); }

void DemoList::resized()
{
    auto area = getLocalBounds();
    for (auto* row : rows)
    {
        const int indent = row->getProperties().getWithDefault ("indent", 0);
        row->setBounds (area.removeFromTop (rowHeight).withTrimmedLeft (indent));
    }
}

//==============================================================================
RendererSettingsPage::RendererSettingsPage (std::function<juce::StringArray()> names, std::function<int()> current,
                                            std::function<void (int)> choose,
                                            std::function<void (const juce::File&)> openFolderInShell)
    : getNames (std::move (names))
    , getCurrent (std::move (current))
    , chooseEngine (std::move (choose))
    , openFolder (std::move (openFolderInShell))
{
    setComponentID ("settingsPage");
    caption.setText ("Renderer", juce::dontSendNotification);
    caption.setColour (juce::Label::textColourId, panelText);
    engines.onChange = [this]
    {
        // Index -1 means nothing is selected and is ignored; refresh uses dontSendNotification, so
        // it never triggers this.
        if (engines.getSelectedItemIndex() >= 0)
            chooseEngine (engines.getSelectedItemIndex());
    };
    engines.setComponentID ("renderer");
    addAndMakeVisible (caption);
    addAndMakeVisible (engines);

    reportViewport.setScrollBarsShown (true, false);
    addAndMakeVisible (reportViewport);
}

SystemReportView& RendererSettingsPage::getSystemReport()
{
    if (report == nullptr)
    {
        // Built once; resized then gives it its width and height.
        report = std::make_unique<SystemReportView> (openFolder);
        reportViewport.setViewedComponent (report.get(), false);
        resized();
    }
    return *report;
}

void RendererSettingsPage::showInterfaceScale (InterfaceScale& scale)
{
    // A second call replaces the earlier row.
    interfaceScale = std::make_unique<InterfaceScaleSetting> (scale);
    addAndMakeVisible (*interfaceScale);
    resized();
}

void RendererSettingsPage::refresh()
{
    engines.clear (juce::dontSendNotification);
    // Item IDs start at 1 because a ComboBox treats ID 0 as no item; selection is by index,
    // matching rendererNames.
    engines.addItemList (getNames(), 1);
    engines.setSelectedItemIndex (getCurrent(), juce::dontSendNotification);
}

void RendererSettingsPage::visibilityChanged()
{
    if (isVisible())
    {
        // The engine list is reread every time the page shows, and the report is built on the
        // first showing.
        refresh();
        getSystemReport().refresh();
    }
}

void RendererSettingsPage::paint (juce::Graphics& g) { g.fillAll (panelBackground); }

void RendererSettingsPage::resized()
{
    // 20-pixel margin; the first 28-pixel row holds a 100-pixel caption and a 240-pixel combo box.
    auto area = getLocalBounds().reduced (20);
    auto row = area.removeFromTop (28);
    caption.setBounds (row.removeFromLeft (100));
    engines.setBounds (row.removeFromLeft (240));
    if (interfaceScale != nullptr)
    {
        area.removeFromTop (8);
        interfaceScale->setBounds (area.removeFromTop (28));
    }

    area.removeFromTop (16);
    reportViewport.setBounds (area);
    if (report != nullptr)
    {
        // The scroll bar's width is taken off so the report fits without scrolling sideways; its
        // height then follows from that width.
        const auto width = area.getWidth() - reportViewport.getScrollBarThickness();
        report->setSize (width, report->getHeightForWidth (width));
    }
}

//==============================================================================
MainComponent::MainComponent (ViewFactory createEditor, const NavigationCatalogue& catalogueToList,
                              InterfaceScale* interfaceScale)
    : createEditorView (createEditor)
    , catalogue (catalogueToList)
{
    content = std::make_unique<DemoContentComponent> (
        [this, interfaceScale]
        {
            // The callbacks read the fields when called, so the page sees engines fetched later by
            // updateRenderingEngines.
            auto* page = new RendererSettingsPage ([this] { return rendererNames; }, [this] { return currentRenderer; },
                                                   [this] (int index) { setRenderer (index); });
            if (interfaceScale != nullptr)
                page->showInterfaceScale (*interfaceScale);
            return page;
        });
    addAndMakeVisible (*content);

    menuButton.onClick = [this]
    {
        auto& panel = getSidePanel();
        panel.showOrHide (!panel.isPanelShowing());
    };
    addAndMakeVisible (menuButton);

    // The program opens on the editor, not on the home view.
    auto editor = createEditor != nullptr ? createEditor() : nullptr;
    editorCreated = editor != nullptr;
    if (editorCreated)
    {
        int entryIndex = -1;
        const auto controllers = catalogue.getEntries ("Controllers");
        // The last entry named "Q7Mira" among Controllers gives the index; none leaves -1.
        for (size_t i = 0; i < controllers.size(); ++i)
            if (controllers[i]->name == "Q7Mira")
                entryIndex = (int) i;
        content->showView (std::move (editor), "Q7Mira", "Controllers", entryIndex);
        // Kept so openMappingFile can show a new editor under the same entry.
        editorEntryIndex = entryIndex;
    }

    setSize (850, 600);
}

MainComponent::~MainComponent()
{
    // The side panel's list refers to the content area: let it go first.
    if (sidePanel != nullptr)
        sidePanel->setContent (nullptr);
    demoList = nullptr;
    sidePanel.reset();
    // Destroyed after the side panel, whose list refers to the content area.
    content.reset();
}

juce::SidePanel& MainComponent::getSidePanel()
{
    if (sidePanel == nullptr)
    {
        sidePanel = std::make_unique<juce::SidePanel> (juce::String(), sidePanelWidth, true);
        // A choice in the list hides the panel again.
        demoList = new DemoList (catalogue, *content, [this] { hideSidePanel(); });
        sidePanel->setTitleBarHeight (sidePanelTitleHeight);
        sidePanel->setTitleBarComponent (new SidePanelHeader(), true, true);
        sidePanel->setContent (demoList, true);
        // Layout is recomputed while the panel slides, so the tab bar indent follows it.
        sidePanel->onPanelMove = [this] { resized(); };
        sidePanel->onPanelShowHide = [this] (bool) { resized(); };
        // Added hidden; showOrHide brings it in.
        addChildComponent (*sidePanel);
    }
    return *sidePanel;
}

DemoList& MainComponent::getDemoList()
{
    // Makes the side panel, and with it the list, if not made yet.
    getSidePanel();
    return *demoList;
}

void MainComponent::hideSidePanel()
{
    if (sidePanel != nullptr)
        sidePanel->showOrHide (false);
}

void MainComponent::resized()
{
    const auto visiblePanelWidth =
        sidePanel != nullptr && sidePanel->isPanelShowing() ? juce::jmax (0, sidePanel->getRight()) : 0;
    const auto tabBarDepth = content->getTabBarDepth();

    content->setTabBarIndent (juce::jmax (0, menuButtonWidth - visiblePanelWidth));
    content->setBounds (getLocalBounds());
    // The Menu button sits over the content's top-left corner, as tall as the tab bar.
    menuButton.setBounds (0, 0, menuButtonWidth, tabBarDepth);
}

// The peer may exist only once the component is on the desktop, so the engines are fetched
// whenever the hierarchy changes.
void MainComponent::parentHierarchyChanged() { updateRenderingEngines(); }

juce::String MainComponent::openMappingFile (const juce::File& file)
{
    // A refused file leaves the current view as it is; the message box appears only when a dialog
    // service exists.
    if (const auto problem = ordel::app::describeRefusedMappingFile (file); problem.isNotEmpty())
    {
        if (auto* dialogs = ordel::platform::services().dialogs)
            dialogs->showMessage (ordel::platform::Dialogs::Icon::none, {}, "Error: " + problem);
        return problem;
    }

    // A fresh editor replaces whatever else is shown, but a session already on show is kept.
    if (dynamic_cast<EditorSession*> (content->getCurrentView()) == nullptr && createEditorView != nullptr)
        content->showView (createEditorView(), "Q7Mira", "Controllers", editorEntryIndex);
    content->setCurrentTabIndex (DemoContentComponent::viewPage);

    // Without an editor factory and with no session shown, the file is not opened, yet the result
    // is still empty.
    if (auto* session = dynamic_cast<EditorSession*> (content->getCurrentView()))
        session->openMappingFile (file);
    return {};
}

void MainComponent::updateRenderingEngines()
{
    auto* peer = getPeer();
    if (peer == nullptr)
        return;

    // The previous engine's name is kept to find it again in the new list, whose order may differ;
    // if it is gone, the peer's current engine is used.
    const auto previous = juce::isPositiveAndBelow (currentRenderer, rendererNames.size())
                              ? rendererNames[currentRenderer]
                              : juce::String();

    // Only the engines the window really has: this program is built without OpenGL.
    rendererNames = peer->getAvailableRenderingEngines();
    currentRenderer = rendererNames.indexOf (previous);
    if (currentRenderer < 0)
        currentRenderer = peer->getCurrentRenderingEngine();
}

void MainComponent::setRenderer (int index)
{
    // An index outside rendererNames, or no peer, changes nothing.
    if (auto* peer = getPeer(); peer != nullptr && juce::isPositiveAndBelow (index, rendererNames.size()))
    {
        peer->setCurrentRenderingEngine (index);
        currentRenderer = index;
    }
}
