#pragma once

#include "app/InterfaceScaleSetting.h"
#include "app/IntroScreen.h"
#include "app/NavigationCatalogue.h"
#include "app/SystemReportView.h"
#include "editor/Resources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The content area: one page shows the current view (or the home view when there is
    none), another the settings. It owns the view and is the one place that ends it. */
class DemoContentComponent final : public juce::TabbedComponent
{
public:
    explicit DemoContentComponent (std::function<juce::Component*()> createSettingsPage);
    ~DemoContentComponent() override;

    /** Ends the view shown (if any) and shows `newView` in its place, under the tab `name`; a
        null view leaves the home view on show. */
    void showView (std::unique_ptr<juce::Component> newView, const juce::String& name, const juce::String& category,
                   int entryIndex);

    /** Ends the view shown (if any); the home view takes its place. */
    void showHome();

    /** Brings the settings page to the front; the view shown stays as it is. */
    void showSettings();

    juce::Component* getCurrentView() const { return view.get(); }
    IntroScreen* getIntroScreen() const { return intro.get(); }
    const juce::String& getCurrentCategory() const { return currentCategory; }
    int getCurrentEntryIndex() const { return currentEntryIndex; }

    /** How far the tab bar starts from the left edge (room for the menu button). */
    void setTabBarIndent (int indent);
    int getTabBarIndent() const { return tabBarIndent; }

    void resized() override;

    static constexpr int tabBarDepth = 30;
    static constexpr int viewPage = 0;
    static constexpr int settingsPage = 1;

private:
    /** Holds the view or the home view and keeps it filling the page. */
    struct ViewHolder final : juce::Component
    {
        void resized() override
        {
            for (auto* child : getChildren())
                child->setBounds (getLocalBounds());
        }
    };

    void endCurrentView();
    void showIntro();

    ViewHolder holder;
    std::unique_ptr<juce::Component> view;
    std::unique_ptr<IntroScreen> intro;
    std::unique_ptr<juce::Component> settings;
    juce::String currentCategory;
    int currentEntryIndex = -1;
    int tabBarIndent = 0;
};

/** The title bar of the side panel. */
class SidePanelHeader final : public juce::Component
{
public:
    SidePanelHeader();
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    bool hasLogo = false;
    ResourcePicture logo { Assets::applicationIcon };
};

/** The side panel's list: "Home", "Settings", then the catalogue's categories with their
    entries. */
class DemoList final : public juce::Component
{
public:
    DemoList (const NavigationCatalogue&, DemoContentComponent&, std::function<void()> choiceMade);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The button of "Home", "Settings" or an entry's name; null when there is none. */
    juce::Button* findButton (const juce::String& caption) const;

    static constexpr int rowHeight = 32;

private:
    void chooseEntry (const NavigationEntry&, int index);

    DemoContentComponent& content;
    std::function<void()> onChoice;
    std::vector<NavigationEntry> entries; // a copy: the list never depends on the catalogue's lifetime
    juce::OwnedArray<juce::Component> rows;
};

/** The Settings page: lets the user pick the window's rendering engine, and tells what the
    program sees around it (SystemReportView) for when the unit is not found or an upgrade
    fails. */
class RendererSettingsPage final : public juce::Component
{
public:
    /** `openFolder` shows a folder in the file manager (the page's "Open folder" buttons). */
    RendererSettingsPage (std::function<juce::StringArray()> names, std::function<int()> current,
                          std::function<void (int)> choose,
                          std::function<void (const juce::File&)> openFolder = openFolderInFileManager);

    void visibilityChanged() override;
    void resized() override;
    void paint (juce::Graphics&) override;

    void refresh();

    /** The report, built the first time it is asked for or the page shows: its rows are text
        editors, and each of those keeps JUCE polling the pointer for as long as it exists. */
    SystemReportView& getSystemReport();
    bool hasSystemReport() const { return report != nullptr; }

    /** Adds the "Interface scale" row under the renderer's. */
    void showInterfaceScale (InterfaceScale& scale);
    InterfaceScaleSetting* getInterfaceScaleSetting() const { return interfaceScale.get(); }

private:
    std::function<juce::StringArray()> getNames;
    std::function<int()> getCurrent;
    std::function<void (int)> chooseEngine;
    juce::Label caption;
    juce::ComboBox engines;
    juce::Viewport reportViewport;
    std::function<void (const juce::File&)> openFolder;
    std::unique_ptr<SystemReportView> report;
    std::unique_ptr<InterfaceScaleSetting> interfaceScale;
};

/** The main window's content: the content area, the "Menu" button and the side panel that
    lists the views. It opens on a fresh editor view. */
class MainComponent final : public juce::Component
{
public:
    /** `createEditor` builds the editor view shown at start; the catalogue lists the views
        the side panel offers. The Settings page offers the interface scale when one is
        given. */
    MainComponent (ViewFactory createEditor, const NavigationCatalogue& catalogue,
                   InterfaceScale* interfaceScale = nullptr);
    ~MainComponent() override;

    void resized() override;
    void parentHierarchyChanged() override;

    /** Opens a mapping file in the editor as LOAD FILE does (a file named on the command
        line), showing a fresh editor first when the home view is on show. A file that cannot
        be opened at all gets the editor's error box, "Error: " and the reason, and the
        reason comes back for the terminal; otherwise the editor loads it, with its own
        error box for a file that is not a mapping, and the result is empty. Either way a
        file that does not load changes nothing. */
    juce::String openMappingFile (const juce::File& file);

    bool isEditorCreated() const { return editorCreated; }
    DemoContentComponent& getContent() { return *content; }
    /** The side panel, made the first time it is asked for (the "Menu" button asks): a side
        panel keeps JUCE polling the pointer for as long as it exists. */
    juce::SidePanel& getSidePanel();
    bool hasSidePanel() const { return sidePanel != nullptr; }
    /** Hides the side panel if it is showing. */
    void hideSidePanel();
    juce::TextButton& getMenuButton() { return menuButton; }
    DemoList& getDemoList();

    const juce::StringArray& getRendererNames() const { return rendererNames; }
    int getCurrentRenderer() const { return currentRenderer; }
    void setRenderer (int index);

    static constexpr int sidePanelWidth = 200;
    static constexpr int sidePanelTitleHeight = 40;
    static constexpr int menuButtonWidth = 150;

private:
    void updateRenderingEngines();

    ViewFactory createEditorView;
    const NavigationCatalogue catalogue; // a copy, for the side panel made later
    int editorEntryIndex = -1; ///< the editor's place in the side panel's list
    std::unique_ptr<juce::SidePanel> sidePanel;
    juce::StringArray rendererNames;
    int currentRenderer = -1;
    juce::TextButton menuButton { "Menu" };
    std::unique_ptr<DemoContentComponent> content;
    bool editorCreated = false;
    DemoList* demoList = nullptr; // owned by the side panel
};
