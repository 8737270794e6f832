/*
 * Draws the maker's artwork with JUCE graphics: the wordmark logo, a small top view of the
 * controller, and the application icon as pixels at any size, as an SVG document and as the tray
 * icon. Each picture is laid out in fixed units, and a scale transform maps them to pixels, so one
 * set of coordinates serves every output size. The logo, the icon, its SVG twin and the template
 * tray icon all fill makeVantorMark's path. The icon and its SVG share one tile and mark geometry
 * on a 256-unit square, so the raster and vector forms agree.
 */
#include "tools/artwork/Artwork.h"

namespace ordel::artwork
{
namespace
{
// The two ends of the diagonal gradient under the logo's mark and the icon tile, running from the
// top-left to the bottom-right.
const juce::Colour brandBlue (0xff2f8fd8);
const juce::Colour brandDeep (0xff123a66);
const juce::Colour ink (0xff2a2c30);
} // namespace

// Builds two closed polygons of straight lines scaled to `area`. The left bar runs from the
// top-left corner down to the bottom centre; the right bar starts 0.18 of the height lower. For
// the logo's 64 x 64 area at (8, 10), bar is 15.36, and the left bar's inner edge reaches the
// centre line at (40, 56.08).
juce::Path makeVantorMark (juce::Rectangle<float> area)
{
    // A "V" of two slanted bars that meet in a point, the right bar cut short like a meter.
    const auto w = area.getWidth();
    const auto h = area.getHeight();
    const auto x = area.getX();
    const auto y = area.getY();
    const auto bar = w * 0.24f;

    juce::Path mark;
    mark.startNewSubPath (x, y);
    mark.lineTo (x + bar, y);
    mark.lineTo (x + w * 0.5f, y + h * 0.72f);
    mark.lineTo (x + w * 0.5f, y + h);
    mark.lineTo (x + w * 0.5f - bar * 0.35f, y + h);
    mark.closeSubPath();

    // At the bottom edge the left foot ends on the centre line and the right foot starts 0.45 bar
    // to its right, so the two bars never touch.
    mark.startNewSubPath (x + w, y + h * 0.18f);
    mark.lineTo (x + w - bar, y + h * 0.18f);
    mark.lineTo (x + w * 0.5f + bar * 0.1f, y + h * 0.82f);
    mark.lineTo (x + w * 0.5f + bar * 0.45f, y + h);
    mark.closeSubPath();
    return mark;
}

juce::Image drawMakerLogo (float scale)
{
    // Cleared to transparent, at 300 x 84 units times scale. At scale 2 the image is 600 x 168 and
    // the transform below doubles every coordinate, so the layout is written only once, in units.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (300 * scale), juce::roundToInt (84 * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    const auto markArea = juce::Rectangle<float> (8.0f, 10.0f, 64.0f, 64.0f);
    g.setGradientFill (
        juce::ColourGradient (brandBlue, markArea.getTopLeft(), brandDeep, markArea.getBottomRight(), false));
    g.fillPath (makeVantorMark (markArea));

    g.setColour (ink);
    g.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 50.0f, juce::Font::bold));
    // Text areas are in units too, so the font sizes scale with the picture.
    g.drawText ("VANTOR", juce::Rectangle<int> (82, 6, 214, 60), juce::Justification::centredLeft, false);
    g.setColour (brandBlue);
    g.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::bold));
    g.drawText ("A U D I O", juce::Rectangle<int> (84, 60, 210, 18), juce::Justification::centredLeft, false);
    return image;
}

juce::Image drawDevicePicture (float scale)
{
    // 140 x 40 units; the transform lets every shape below be given in those units.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (140 * scale), juce::roundToInt (40 * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    const auto body = juce::Rectangle<float> (1.0f, 2.0f, 138.0f, 36.0f);
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    // A shadow: the body filled one unit lower and drawn before the body, so only its bottom edge
    // shows.
    g.fillRoundedRectangle (body.translated (0.0f, 1.0f), 4.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3d42), body.getTopLeft(), juce::Colour (0xff1c1d20),
                                             body.getBottomLeft(), false));
    g.fillRoundedRectangle (body, 4.0f);

    // Fader lane, eight knobs over eight buttons, the key pad and the jog wheel.
    g.setColour (juce::Colours::black);
    // Across the 140-unit width the fader sits at x 5–13, the knobs at 18 + 9k ending at 88, the
    // key pad at 95–114 and the jog wheel at 119–135.
    g.fillRect (8.0f, 8.0f, 2.0f, 26.0f);
    g.setColour (juce::Colour (0xffb8bcc4));
    g.fillRect (5.0f, 14.0f, 8.0f, 4.0f);
    for (int k = 0; k < 8; ++k)
    {
        const auto x = 18.0f + 9.0f * (float) k;
        g.setColour (juce::Colour (0xff70747b));
        g.fillEllipse (x, 7.0f, 7.0f, 7.0f);
        g.setColour (juce::Colour (0xff484848));
        g.fillRect (x, 17.0f, 7.0f, 4.0f);
    }
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            g.setColour (juce::Colour (0xff87cefa).withAlpha (0.6f));
            g.fillRoundedRectangle (95.0f + 5.0f * (float) column, 6.0f + 5.0f * (float) row, 4.0f, 4.0f, 1.0f);
        }
    g.setColour (juce::Colour (0xff55585e));
    g.fillEllipse (119.0f, 12.0f, 16.0f, 16.0f);
    g.setColour (juce::Colour (0xff484848));
    // Six buttons in two rows of three: b % 3 picks the column and b / 3 the row.
    for (int b = 0; b < 6; ++b)
        g.fillRect (20.0f + 10.0f * (float) (b % 3), 25.0f + 6.0f * (float) (b / 3), 7.0f, 4.0f);
    g.setColour (juce::Colour (0xff2f8fd8));
    g.fillRect (55.0f, 27.0f, 34.0f, 6.0f);
    return image;
}

namespace
{
// The application icon's geometry on a 256-unit square; every size is drawn from it.
const juce::Rectangle<float> iconTile (8.0f, 8.0f, 240.0f, 240.0f);
constexpr float iconTileCorner = 48.0f;
const juce::Rectangle<float> iconMark (56.0f, 52.0f, 144.0f, 152.0f);

// Two decimals, then trailing zeros and a bare point trimmed: 48 gives "48.00" and then "48",
// while 21.52 stays "21.52".
juce::String svgNumber (float value)
{
    return juce::String (value, 2).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}

/** SVG path data (absolute commands) of a JUCE path. */
juce::String toSvgPathData (const juce::Path& path)
{
    juce::String data;
    // One absolute command per path element, each number followed by a space. makeVantorMark's
    // paths only yield M, L and Z; the curve cases serve any other path.
    for (juce::Path::Iterator it (path); it.next();)
    {
        auto point = [] (float x, float y) { return svgNumber (x) + " " + svgNumber (y) + " "; };
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
                data << "M" << point (it.x1, it.y1);
                break;
            case juce::Path::Iterator::lineTo:
                data << "L" << point (it.x1, it.y1);
                break;
            case juce::Path::Iterator::quadraticTo:
                data << "Q" << point (it.x1, it.y1) << point (it.x2, it.y2);
                break;
            case juce::Path::Iterator::cubicTo:
                data << "C" << point (it.x1, it.y1) << point (it.x2, it.y2) << point (it.x3, it.y3);
                break;
            case juce::Path::Iterator::closePath:
                data << "Z ";
                break;
        }
    }
    // Drops the space left after the last command.
    return data.trimEnd();
}
} // namespace

juce::Image drawApplicationIcon (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    // One 256-unit geometry for every size. At 16 pixels the scale is 0.0625, so the tile runs
    // from 0.5 to 15.5 and its corner radius is 3.
    g.addTransform (juce::AffineTransform::scale ((float) size / 256.0f));
    g.setGradientFill (
        juce::ColourGradient (brandBlue, iconTile.getTopLeft(), brandDeep, iconTile.getBottomRight(), false));
    g.fillRoundedRectangle (iconTile, iconTileCorner);
    g.setColour (juce::Colours::white);
    g.fillPath (makeVantorMark (iconMark));
    return image;
}

juce::String drawApplicationIconSvg()
{
    // toDisplayString (false) leaves out the alpha byte, which gives "#rrggbb".
    auto colour = [] (juce::Colour c) { return "#" + c.toDisplayString (false).toLowerCase(); };
    juce::String svg;
    // The gradient uses userSpaceOnUse from the tile's top-left to its bottom-right, the same end
    // points as drawApplicationIcon's linear gradient, so both draw the same diagonal. The rect
    // and the path reuse iconTile, iconTileCorner and iconMark.
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
        << "  <defs>\n"
        << "    <linearGradient id=\"tile\" gradientUnits=\"userSpaceOnUse\" x1=\"" << svgNumber (iconTile.getX())
        << "\" y1=\"" << svgNumber (iconTile.getY()) << "\" x2=\"" << svgNumber (iconTile.getRight()) << "\" y2=\""
        << svgNumber (iconTile.getBottom()) << "\">\n"
        << "      <stop offset=\"0\" stop-color=\"" << colour (brandBlue) << "\"/>\n"
        << "      <stop offset=\"1\" stop-color=\"" << colour (brandDeep) << "\"/>\n"
        << "    </linearGradient>\n"
        << "  </defs>\n"
        << "  <rect x=\"" << svgNumber (iconTile.getX()) << "\" y=\"" << svgNumber (iconTile.getY()) << "\" width=\""
        << svgNumber (iconTile.getWidth()) << "\" height=\"" << svgNumber (iconTile.getHeight()) << "\" rx=\""
        << svgNumber (iconTileCorner) << "\" fill=\"url(#tile)\"/>\n"
        << "  <path fill=\"#ffffff\" d=\"" << toSvgPathData (makeVantorMark (iconMark)) << "\"/>\n"
        << "</svg>\n";
    return svg;
}

// The full-colour form is the 256-pixel application icon. The template form fills only the mark on
// transparency. It needs no transform, because the geometry's 256 units are already 256 pixels
// here.
juce::Image drawTrayIcon (bool templateForm)
{
    if (!templateForm)
        return drawApplicationIcon (256);

    juce::Image image (juce::Image::ARGB, 256, 256, true);
    juce::Graphics g (image);
    // A template icon is a shape only: the desktop colours it.
    g.setColour (juce::Colours::black);
    g.fillPath (makeVantorMark (iconMark));
    return image;
}

} // namespace ordel::artwork
