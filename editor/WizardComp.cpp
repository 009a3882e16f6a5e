/*
 * Walks the user through a fixed table of tour steps in a floating box, keeping the tab host on
 * the page each step talks about. The shared state is currentStep: the Back and Next buttons, the
 * session's connection messages and becoming visible can change it, and showStep then applies that
 * table entry to the labels, position, tab, buttons and link. paint reads the arrow from the same
 * entry, so a change of currentStep has to be followed by showStep, which also repaints.
 * Visibility frames a run: turning visible restarts at the first step and listens to the session,
 * turning hidden stops listening and stores the setting.
 */
#include "editor/WizardComp.h"

#include "PageArt.h"
#include "core/Session.h"
#include "core/WebPages.h"
#include "panels/framework/PictureCache.h"

namespace
{
const juce::Colour black (0xff000000);
const juce::Colour lightYellow (0xffffffe0);

// The steps, with their texts exactly as the user reads them.
std::map<int, TourStep> makeSteps()
{
    using A = TourStep::Arrow;

    // Keys are zero-based and must run without a gap from 0 to numSteps - 1, because at() throws
    // for a missing one. Inserting or moving a step also means adjusting numSteps, connectStep,
    // the link cases in showStep and its test for 11, which all name steps by number.
    return {
        { 0, { { 200, 140 }, 0, A::none, "Welcome to Quorvane - your connection to real analog gear in the cloud.  This tour will explore the main aspects of the plugin.  The tour can be started at any time by clicking the help button." } },
        { 1, { { 255, 295 }, 0, A::up, "The connection tab is used to configure and establish the connection between the plugin and the cloud server.  Enter your account email and password here, or create an account above." } },
        { 2, { { 255, 340 }, 0, A::up, "Standard routing uses the public internet for streaming your audio.  AWS routing uses the global Amazon private network. Those in North America should start with standard routing while others should start with AWS." } },
        { 3, { { 255, 422 }, 0, A::up, "Pick a larger buffer size for if your connection has limited bandwidth.  Pick a smaller size for lower latency.  Set the transmit format to lossless format at your DAW sample rate.  Use compressed format if you experience connection interruptions." } },
        { 4, { { 255, 570 }, 0, A::up, "Choose the physical rack of gear you will connect to.  The 'Quorvane' rack is has the largest selection of equipment, but you can also change this to connect to mastering chains.  Connect now to establish your streaming connection to the server." } },
        { 5, { { 370, 185 }, 2, A::left, "This is the main tab for using the analog devices.  Insert a device here. You can continue to add more devices to create a chain.  Right click on a device to remove it or insert a device before it." } },
        { 6, { { 665, 206 }, 2, A::up, "Use this to switch between two active chains of equipment that you can build up independently.  Easily copy the chains back and forth to create two versions and then switch between them for easy A/B comparison." } },
        { 7, { { 875, 206 }, 2, A::up, "You can save and recall your own presets in this menu, or use the factory presets.  These 'chain' presets save all devices and all controls on each device, as well as robotic linking, mix, mid side, input and output faders, etc." } },
        { 8, { { 665, 250 }, 2, A::down, "With your device now inserted, use the controls in the equipment panel below to remotely control the device. The faders at the far left and right control the audio level before and after the device." } },
        { 9, { { 310, 195 }, 2, A::down, "Set 'Link L/R' to 'Absolute' to physically link the physical left/right controls of the device if any exist. Using 'Relative' will preserve any delta between the contols while still linking them." } },
        { 10, { { 665, 640 }, 2, A::down, "You can add your favorite devices here.  You can monitor the status when you are not using them, and you can double click to quickly add them to the active rack.  Adding devices here does not cost anything." } },
        { 11, { { 390, 600 }, 1, A::none, "Use this source tab to configure the audio source into the analog gear.  In the plugin, it can be a DAW audio track streaming to the server (default) or a file on the server. You can upload your DAW track audio to create a file on the server." } },
        { 12, { { 860, 340 }, 3, A::none, "Use this bounce tab to set your bounce settings and previously bounced files that are stored on the server. After loading a server file in the source panel, use bounce button to start your bounce.  Your completed bounces can be saved on the server and also downloaded to your local machine." } },
        { 13, { { 900, 300 }, 4, A::none, "If you are a subscriber, this schedule tab allows you to view, create, and cancel reservations for one or more devices. Pick one or more devices on the left, or a preset, and then drag in the schedule to create the reservation. " } },
    };
}
} // namespace

// Both arguments are kept as references, so the session and the tab host must outlive the box; the
// destructor still calls the session.
WizardComp::WizardComp (Session& s, juce::TabbedComponent& host)
    : session (s),
      tabHost (host),
      steps (makeSteps())
{
    setAlwaysOnTop (true);
    // As a focus container the box keeps Tab key traversal among its own children.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    textLabel.setJustificationType (juce::Justification::centred);
    textLabel.setFont (juce::Font (14.0f));
    textLabel.setColour (juce::Label::textColourId, black);
    addAndMakeVisible (textLabel);

    stepLabel.setJustificationType (juce::Justification::left);
    stepLabel.setFont (juce::Font (12.0f));
    stepLabel.setColour (juce::Label::textColourId, black);
    addAndMakeVisible (stepLabel);

    linkButton.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xff69509c));
    // The address is read at the moment of the click, so this one handler serves whichever link
    // showLink stored last.
    linkButton.onClick = [this] { webpages::open (juce::URL (linkAddress)); };
    addChildComponent (linkButton);

    const auto close = pictures::fromMemory (PageArt::tour_close_png, PageArt::tour_close_pngSize);
    // One picture serves all three button states; hovering only lowers its opacity to 0.7 and adds
    // a faint tint. It is stretched to the button's bounds without keeping its proportions.
    closeButton.setImages (false, true, false, close, 1.0f, juce::Colours::transparentBlack, close, 0.7f,
                           juce::Colour (0x12faf0e6), close, 1.0f, juce::Colours::transparentBlack);
    addAndMakeVisible (closeButton);

    // JUCE visits components with an explicit order before those without one, so Next comes first
    // in the traversal although it is added last.
    nextButton.setExplicitFocusOrder (3);

    for (auto* button : std::initializer_list<juce::Button*> { &closeButton, &backButton, &nextButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    shadow.setShadowProperties (juce::DropShadow (juce::Colour (0xcc000000), 8, { 8, 8 }));
    setComponentEffect (&shadow);

    currentStep = 0;
    textLabel.setText (steps.at (0).text, juce::dontSendNotification);
    // visibilityChanged registers again when the box is shown; a JUCE ActionBroadcaster holds a
    // listener once, so messages do not arrive twice.
    session.addActionListener (this);
    showStep();
}

WizardComp::~WizardComp()
{
    session.removeActionListener (this);
    // The component keeps only a raw pointer to the effect, and shadow, being a member, is
    // destroyed before the Component base.
    setComponentEffect (nullptr);

    for (auto* button : std::initializer_list<juce::Button*> { &closeButton, &backButton, &nextButton })
        button->removeListener (this);
}

void WizardComp::show()
{
    // JUCE reports only real changes of visibility, so calling this while the tour is open leaves
    // it at its current step.
    setVisible (true);
}

//==============================================================================
void WizardComp::showStep()
{
    const auto& step = steps.at (currentStep);

    stepLabel.setText ("Step " + juce::String (currentStep + 1) + " of " + juce::String (numSteps),
                       juce::dontSendNotification);
    textLabel.setText (step.text, juce::dontSendNotification);
    setTopLeftPosition (step.position);
    // This runs on every refresh, so a tab the user picked by hand gives way to the step's own tab
    // at the next button press or connection message.
    tabHost.getTabbedButtonBar().setCurrentTabIndex (step.tabIndex, true);

    backButton.setEnabled (currentStep > 0);
    // Only the connect step can block: Next stays disabled there until the session is connected.
    nextButton.setEnabled (currentStep != connectStep || session.isConnected());

    // The caption differs only on the last step, which is left either back to step 12 or by a
    // restart at 0. Both set ">>" again, so steps 1 to 10 can skip this.
    if (currentStep == 0 || currentStep >= 11)
        nextButton.setButtonText (currentStep == numSteps - 1 ? "Done" : ">>");

    switch (currentStep)
    {
        case 0:  showLink ("Online Support", "support"); break;
        case 3:  showLink ("Video Tutorial", "tutorial1"); break;
        case 4:  showLink ("Video Tutorial", "tutorial2"); break;
        case 11: showLink ("Video Tutorial", "tutorial3"); break;
        case 12: showLink ("Video Tutorial", "tutorial4"); break;
        default: linkButton.setVisible (false); break;
    }

    repaint();
}

// Steps without a link only hide the button; linkAddress then keeps its previous value until
// another step replaces it.
void WizardComp::showLink (const juce::String& text, const juce::String& pageKey)
{
    // A link to nowhere is not offered.
    linkAddress = webpages::pageFor (session.getDeployment(), pageKey).toString (true);
    linkButton.setButtonText (text);
    linkButton.setVisible (linkAddress.isNotEmpty());
}

void WizardComp::buttonClicked (juce::Button* button)
{
    if (button == &backButton)
    {
        if (currentStep > 0)
            --currentStep;

        showStep();
    }
    else if (button == &nextButton)
    {
        // On the last step the index stays at 13 and the box hides instead; the next showing
        // resets it to 0.
        if (currentStep < numSteps - 1)
            ++currentStep;
        else
            setVisible (false);

        showStep();
    }
    else if (button == &closeButton)
    {
        setVisible (false);
    }
}

void WizardComp::actionListenerCallback (const juce::String& message)
{
    if (message == "server connected")
    {
        // Only a user waiting at the connect step is moved on, from 4 to 5; at other steps the
        // index stays and the step is just applied again.
        if (currentStep == connectStep)
            currentStep = connectStep + 1;

        showStep();
    }
    else if (message == "server disconnected")
    {
        // Reapplying the step disables Next again if the user is at the connect step.
        showStep();
    }
}

void WizardComp::visibilityChanged()
{
    if (isVisible())
    {
        currentStep = 0;
        showStep();
        session.addActionListener (this);
    }
    else
    {
        // Once hidden, the box must not react to connection messages, since showStep would switch
        // the editor's tab.
        session.removeActionListener (this);
        session.getSettings().setValue ("showWizard", "no");
    }
}

//==============================================================================
juce::Path WizardComp::arrowPath (TourStep::Arrow arrow, int w, int h)
{
    juce::Path path;
    const auto triangle = [&path] (int x1, int y1, int x2, int y2, int x3, int y3)
    {
        path.addTriangle ((float) x1, (float) y1, (float) x2, (float) y2, (float) x3, (float) y3);
    };

    // The tip lies 4 pixels inside the painted box, whose right and bottom edges are 8 pixels
    // short of w and h. For w = 300 and h = 200, down has its tip at (100, 188) and its base at y
    // = 178, while the box ends at y = 192. Down sits at a third of the width, up at the middle.
    switch (arrow)
    {
        case TourStep::up:    triangle (w / 2, 4, w / 2 - 10, 14, w / 2 + 10, 14); break;
        case TourStep::down:  triangle (w / 3, h - 12, w / 3 - 10, h - 22, w / 3 + 10, h - 22); break;
        case TourStep::left:  triangle (4, h / 2, 14, h / 2 + 10, 14, h / 2 - 10); break;
        case TourStep::right: triangle (w - 12, h / 2, w - 22, h / 2 - 10, w - 22, h / 2 + 10); break;
        case TourStep::none:  break;
    }

    return path;
}

void WizardComp::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();

    // The 8 pixels left free at the right and bottom take the shadow.
    g.setColour (lightYellow);
    // jmax keeps the size from going negative while the component is smaller than 8 pixels, as
    // before its first layout.
    g.fillRoundedRectangle (0.0f, 0.0f, (float) juce::jmax (0, w - 8), (float) juce::jmax (0, h - 8), 8.0f);

    g.setColour (black);
    g.fillPath (arrowPath (steps.at (currentStep).arrow, w, h));
}

void WizardComp::resized()
{
    const int w = getWidth(), h = getHeight();

    stepLabel.setBounds (20, 5, 120, 20);
    // The text ends at h - 60, which leaves 20 pixels above the button row at h - 40.
    textLabel.setBounds (20, 20, w - 40, h - 80);
    closeButton.setBounds (w - 37, 5, 20, 20);
    // Back starts at the middle and Next ends at w / 2 + 130, so the row needs a width of at least
    // 276 to stay inside the painted box and clear of the link, which ends at x = 137.
    backButton.setBounds (w / 2, h - 40, 60, 20);
    nextButton.setBounds (backButton.getRight() + 10, h - 40, 60, 20);
    linkButton.setBounds (7, h - 40, 130, 20);
}
