// Writes pictures for development, screenshots and tests:
//
//   tessivox-art standin <manifest folder> <output folder>
//       the stand-in art of every manifest (Equipment/, Thumbs/, Backgrounds/ below the output);
//       pictures already there and newer than their manifest and this tool are kept.
//   tessivox-art embedded <output folder>
//       the program's own embedded pictures (button faces, slider thumbs, left/right selector).
//   tessivox-art standin-folder
//       prints the folder where the program looks for installed stand-in pictures; the start
//       script (tools/install-art.sh) copies the stand-in art there.
//
// The embedded pictures are committed with the sources.

#include "core/Constants.h"
#include "tools/art/ArtManifest.h"
#include "tools/art/FrameMarker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
// Takes the first of three named fonts that is installed, in that order, and otherwise JUCE's
// default face in bold. Lettering may therefore differ between machines; the marker rows do not
// depend on it.
juce::Font labelFont (float height)
{
    for (auto* name : { "Liberation Sans", "Arial", "DejaVu Sans" })
        if (juce::Font::findAllTypefaceNames().contains (name))
            return juce::Font (name, height, juce::Font::bold);

    return juce::Font (height, juce::Font::bold);
}

// Writes into a sibling named like the target plus ".part" and moves it into place only after
// encoding and flushing have succeeded. When encoding fails, an older picture stays as it was. The
// return value is the only report; the callers count the failure.
bool writeImage (const juce::Image& image, const juce::File& file)
{
    if (! file.getParentDirectory().createDirectory())
        return false;

    const auto temporary = file.getSiblingFile (file.getFileName() + ".part");
    // An output stream on an existing file appends to it, so a leftover from an interrupted run
    // must go first.
    temporary.deleteFile();
    bool written = false;

    // The stream lives only inside this if, so the file is closed before the move below.
    if (auto stream = temporary.createOutputStream())
    {
        if (file.hasFileExtension ("jpg;jpeg"))
        {
            juce::JPEGImageFormat jpeg;
            jpeg.setQuality (0.95f);
            written = jpeg.writeImageToStream (image, *stream);
        }
        else
        {
            juce::PNGImageFormat png;
            written = png.writeImageToStream (image, *stream);
        }

        stream->flush();
        written = written && stream->getStatus().wasOk();
    }

    return written && temporary.moveFileTo (file);
}

// One frame of a strip: a dial whose pointer turns with the index, the index as a number, and the
// marker row on top.
void drawStripFrame (juce::Graphics& g, juce::Rectangle<int> area, int index, int count)
{
    // The hue stays within four fifths of the colour circle, so the last frames do not come back
    // to the red of the first. With 4 frames the hues are 0, 0.2, 0.4 and 0.6.
    const auto hue = (float) index / (float) juce::jmax (1, count);
    g.setColour (juce::Colour::fromHSV (hue * 0.8f, 0.55f, 0.35f, 1.0f));
    g.fillRect (area);

    const auto dial = area.toFloat().reduced (2.0f).withTrimmedTop (1.0f);
    const auto radius = juce::jmin (dial.getWidth(), dial.getHeight()) * 0.5f;
    const auto centre = dial.getCentre();
    // Sweeps 270 degrees with straight up as angle 0. Of 5 frames, frame 0 points to the lower
    // left, frame 2 up and frame 4 to the lower right. The jmax keeps a one-frame strip from
    // dividing by zero.
    const auto angle = juce::jmap ((float) index, 0.0f, (float) juce::jmax (1, count - 1),
                                   -0.75f * juce::MathConstants<float>::pi, 0.75f * juce::MathConstants<float>::pi);

    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.drawEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre), 1.0f);
    g.drawLine (centre.x, centre.y, centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle), 2.0f);

    if (area.getHeight() >= 10)
    {
        g.setFont (labelFont (juce::jlimit (7.0f, 14.0f, (float) area.getHeight() * 0.4f)));
        g.drawText (juce::String (index), area.reduced (1), juce::Justification::bottomRight, false);
    }

    // Painted last and fully opaque, since the fill above covers the top row and decodeMarker
    // needs the exact colour.
    g.setColour (art::markerColour (index));
    g.fillRect (area.getX(), area.getY(), area.getWidth(), 1);
}

// Frame 0 is the dark state and frame 1 the lit one. The lamp is inset by a fifth of the shorter
// side, at least 1 pixel: a 40x20 frame gets a margin of 4.
void drawTwoStateFrame (juce::Graphics& g, juce::Rectangle<int> area, int index)
{
    const bool lit = index == 1;
    g.setColour (lit ? juce::Colour (0xFF3A3A3A) : juce::Colour (0xFF1A1A1A));
    g.fillRect (area);

    const auto lamp = area.toFloat().reduced (juce::jmax (1.0f, (float) juce::jmin (area.getWidth(), area.getHeight()) * 0.2f));
    g.setColour (lit ? juce::Colour (0xFF7CFC00) : juce::Colour (0xFF2E4A2E));
    g.fillRoundedRectangle (lamp, juce::jmin (lamp.getWidth(), lamp.getHeight()) * 0.3f);

    g.setColour (art::markerColour (index));
    g.fillRect (area.getX(), area.getY(), area.getWidth(), 1);
}

// Draws the kinds that have a single frame: gradient, grid, optional label, then the marker row.
// The marker holds index 0 with the caller's tag; given backgroundTag, decodeMarker with its
// default tag answers -1 instead of taking the picture for frame 0 of a strip.
void drawLabelled (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& label, juce::Colour base,
                   juce::uint8 tag)
{
    g.setGradientFill (juce::ColourGradient::vertical (base.brighter (0.2f), (float) area.getY(), base.darker (0.3f),
                                                       (float) area.getBottom()));
    g.fillRect (area);

    g.setColour (juce::Colours::white.withAlpha (0.12f));

    for (int x = area.getX(); x < area.getRight(); x += 10)
        g.fillRect (x, area.getY(), 1, area.getHeight());

    for (int y = area.getY(); y < area.getBottom(); y += 10)
        g.fillRect (area.getX(), y, area.getWidth(), 1);

    if (label.isNotEmpty())
    {
        g.setColour (juce::Colours::white.withAlpha (0.8f));
        g.setFont (labelFont (juce::jlimit (8.0f, 28.0f, (float) area.getHeight() * 0.18f)));
        g.drawFittedText (label, area.reduced (4), juce::Justification::topLeft, 2);
    }

    g.setColour (art::markerColour (0, tag));
    g.fillRect (area.getX(), area.getY(), area.getWidth(), 1);
}

juce::Image makeStandin (const art::Entry& entry)
{
    // Only strips and two-state pictures are stacked; for the other kinds the manifest's frame
    // count has no effect here. A strip of 6 frames of 40x40 becomes one 40x240 picture.
    const auto rows = entry.kind == "strip" || entry.kind == "twostate" ? entry.frames : 1;
    juce::Image image (juce::Image::ARGB, entry.width, entry.height * rows, true);
    juce::Graphics g (image);

    for (int i = 0; i < rows; ++i)
    {
        const juce::Rectangle<int> frame (0, i * entry.height, entry.width, entry.height);

        // A background is labelled with the first folder of its path, a thumbnail with its file
        // name without the extension. The last branch serves "image", the one kind left once parse
        // has checked them.
        if (entry.kind == "strip")
            drawStripFrame (g, frame, i, rows);
        else if (entry.kind == "twostate")
            drawTwoStateFrame (g, frame, i);
        else if (entry.kind == "background")
            drawLabelled (g, frame, entry.path.upToFirstOccurrenceOf ("/", false, false), juce::Colour (0xFF50545C),
                          art::backgroundTag);
        else if (entry.kind == "thumbnail")
            drawLabelled (g, frame, juce::File::createFileWithoutCheckingPath ("/" + entry.path).getFileNameWithoutExtension(),
                          juce::Colour (0xFF3C4A5A), art::backgroundTag);
        else
            drawLabelled (g, frame, {}, juce::Colour (0xFF404040), art::backgroundTag);
    }

    return image;
}

// Stops before drawing when any manifest line is bad, so a typo leaves the output untouched. Once
// drawing has begun, a failed picture is reported and counted and the rest still go on; either
// case ends in exit status 1.
int writeStandins (const juce::File& manifestFolder, const juce::File& output)
{
    const auto manifest = art::readFolder (manifestFolder);

    for (const auto& error : manifest.errors)
        std::cerr << error << "\n";

    if (! manifest.errors.isEmpty())
        return 1;

    int failures = 0;

    // A picture is drawn again when its manifest or the way this tool draws it changed.
    const auto tool = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getLastModificationTime();

    for (const auto& entry : manifest.entries)
    {
        const auto file = output.getChildFile (entry.root).getChildFile (entry.path);
        // The source reads like "_shared.txt:12"; cutting at the colon gives back the manifest's
        // file name.
        const auto source = manifestFolder.getChildFile (entry.source.upToFirstOccurrenceOf (":", false, false));
        const auto written = file.getLastModificationTime();

        // Equal times count as up to date. An edited manifest makes all its pictures stale, a
        // rebuilt tool those of every manifest.
        if (file.existsAsFile() && written >= source.getLastModificationTime() && written >= tool)
            continue;

        if (! writeImage (makeStandin (entry), file))
        {
            std::cerr << entry.source << ": could not write " << file.getFullPathName() << "\n";
            ++failures;
        }
    }

    return failures == 0 ? 0 : 1;
}

//==============================================================================
// The program's own pictures.

juce::Image buttonFace (bool pressed)
{
    juce::Image image (juce::Image::ARGB, 122, 30, true);
    juce::Graphics g (image);
    // The half pixel inset puts the 1 pixel outline on whole pixels instead of blurring it across
    // two.
    const juce::Rectangle<float> face (0.5f, 0.5f, 121.0f, 29.0f);
    const auto top = juce::Colour::greyLevel (pressed ? 0x40 / 255.0f : 0x55 / 255.0f);
    const auto bottom = juce::Colour::greyLevel (pressed ? 0x48 / 255.0f : 0x30 / 255.0f);

    g.setGradientFill (juce::ColourGradient::vertical (top, 0.0f, bottom, 30.0f));
    g.fillRoundedRectangle (face, 14.5f);

    {
        // A fine brushed texture, the same on every build.
        const juce::Graphics::ScopedSaveState save (g);
        juce::Random random (pressed ? 7 : 3);
        juce::Path clip;
        // Keeps the full-width streaks out of the rounded corners. The saved state ends with this
        // block, so the outline below is drawn unclipped.
        clip.addRoundedRectangle (face.reduced (1.0f), 13.5f);
        g.reduceClipRegion (clip);

        for (int y = 1; y < 29; ++y)
        {
            g.setColour (juce::Colours::white.withAlpha (0.015f + 0.03f * random.nextFloat()));
            g.fillRect (1, y, 120, 1);
        }
    }

    g.setColour (juce::Colours::white.withAlpha (pressed ? 0.18f : 0.28f));
    g.drawRoundedRectangle (face, 14.5f, 1.0f);
    return image;
}

juce::Image sliderThumb (int width, int height, bool vertical)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    const auto body = juce::Rectangle<float> ((float) width, (float) height).reduced (0.5f);

    g.setGradientFill (vertical ? juce::ColourGradient::horizontal (juce::Colour (0xFFB8B8B8), 0.0f, juce::Colour (0xFF5A5A5A), (float) width)
                                : juce::ColourGradient::vertical (juce::Colour (0xFFB8B8B8), 0.0f, juce::Colour (0xFF5A5A5A), (float) height));
    g.fillRoundedRectangle (body, 3.0f);
    g.setColour (juce::Colour (0xFF202020));
    g.drawRoundedRectangle (body, 3.0f, 1.0f);

    g.setColour (juce::Colour (0xFF1A1A1A));

    // Grip lines sit 4 pixels apart around the middle. The 47 pixel high thumb has its middle at
    // 23 and gets rows 17, 21, 25 and 29; the 35 pixel wide one gets columns 13, 17 and 21.
    if (vertical)
        for (int y = height / 2 - 6; y <= height / 2 + 6; y += 4)
            g.fillRect (4, y, width - 8, 1);
    else
        for (int x = width / 2 - 4; x <= width / 2 + 4; x += 4)
            g.fillRect (x, 3, 1, height - 6);

    // Drawn after the grips because in the horizontal thumb it shares column 17 with the middle
    // one and has to cover it.
    g.setColour (juce::Colour (0xFFE56728));
    g.fillRect (vertical ? juce::Rectangle<int> (3, height / 2, width - 6, 1) : juce::Rectangle<int> (width / 2, 2, 1, height - 4));
    return image;
}

// Two states of 25 rows each, stacked: the upper half has L lit, the lower half R.
juce::Image leftRightSwitch()
{
    juce::Image image (juce::Image::ARGB, 62, 50, true);
    juce::Graphics g (image);

    for (int state = 0; state < 2; ++state)
    {
        const juce::Rectangle<float> plate (1.0f, 25.0f * (float) state + 1.0f, 60.0f, 23.0f);
        g.setColour (juce::Colour (0xFF262626));
        g.fillRoundedRectangle (plate, 5.0f);
        g.setColour (juce::Colour (0xFF5A5A5A));
        g.drawRoundedRectangle (plate, 5.0f, 1.0f);

        const auto lit = juce::Colour (0xFF5CE05C), dark = juce::Colour (0xFF4A4A4A);
        g.setFont (labelFont (17.0f));
        g.setColour (state == 0 ? lit : dark);
        g.drawText ("L", plate.withWidth (30.0f).toNearestInt(), juce::Justification::centred, false);
        g.setColour (state == 1 ? lit : dark);
        g.drawText ("R", plate.withTrimmedLeft (30.0f).toNearestInt(), juce::Justification::centred, false);

        g.setColour (juce::Colour (0xFF5A5A5A));
        g.fillRect (30.0f, plate.getY() + 5.0f, 1.0f, 13.0f);
    }

    return image;
}

// Draws every picture first, then writes them without looking at dates, so each run replaces what
// is there. One failure does not keep the others from being written.
int writeEmbedded (const juce::File& output)
{
    const std::pair<const char*, juce::Image> pictures[] = {
        { "button_face_normal.png", buttonFace (false) },
        { "button_face_pressed.png", buttonFace (true) },
        { "slider_thumb_horizontal.png", sliderThumb (35, 14, false) },
        { "slider_thumb_vertical.png", sliderThumb (22, 47, true) },
        { "left_right_switch.png", leftRightSwitch() },
    };

    int failures = 0;

    for (const auto& [name, picture] : pictures)
        if (! writeImage (picture, output.getChildFile (name)))
            ++failures;

    return failures == 0 ? 0 : 1;
}
} // namespace

// Exit status 0 means done, 1 that a picture or manifest failed, 2 that the command line matched
// no form.
int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::StringArray args (argv + 1, argc - 1);
    auto folder = [&] (int i) { return juce::File::getCurrentWorkingDirectory().getChildFile (args[i]); };

    if (args.size() == 3 && args[0] == "standin")
        return writeStandins (folder (1), folder (2));

    if (args.size() == 2 && args[0] == "embedded")
        return writeEmbedded (folder (1));

    if (args.size() == 1 && args[0] == "standin-folder")
    {
        const auto common = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
        // The path is the only thing on standard output, so a script can capture it as it is.
        std::cout << common.getChildFile (standinImageFolder).getFullPathName() << "\n";
        return 0;
    }

    std::cerr << "usage: tessivox-art standin <manifest folder> <output folder>\n"
                 "       tessivox-art embedded <output folder>\n"
                 "       tessivox-art standin-folder\n";
    return 2;
}
