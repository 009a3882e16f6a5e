/*
 * Walks through the guided tour that lies over the main editor and checks its text, buttons,
 * position, the tab it brings forward and the web pages it opens. The link addresses are put into
 * the deployment before the processor exists, and openEditor() then creates the editor and finds
 * the tour among its children. Moving on is normally a click, except at the connect step, where
 * the tour waits for the connection and goes on by itself when it is granted. Whether the tour
 * shows up in a new editor depends on the "showWizard" setting, which outlives the editor.
 */
#include "editor/MainEditor.h"
#include "tests/pages/PagesFixture.h"

using namespace tessivox::test;

class WizardTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();

        // The addresses must be in place before makeProcessor(). Two of them are unacceptable on
        // purpose: "tutorial2" belongs to step 5 and "tutorial3" to step 12, and both steps must
        // then show no link button.
        changeDeployment ([] (juce::XmlElement& deployment)
        {
            auto* browser = deployment.createNewChildElement ("browser");
            const std::pair<const char*, const char*> pages[] = {
                { "support", "https://help.example.com/support" },
                { "tutorial1", "https://video.example.com/watch?v=one" },
                { "tutorial2", "http://video.example.com/two" },           // not https: never opened
                { "tutorial3", "https://someone@video.example.com/three" }, // a user name: never opened
                { "tutorial4", "https://video.example.com/four" },
            };

            for (const auto& [key, address] : pages)
            {
                auto* page = browser->createNewChildElement ("page");
                page->setAttribute ("key", key);
                page->setAttribute ("address", address);
            }
        });

        makeProcessor();
    }

    // An editor must not outlive its processor, so it is destroyed before the base fixture cleans
    // up.
    void TearDown() override
    {
        dismissModals();
        editor.reset();
        PageTest::TearDown();
    }

    // Also used to open the editor a second time. The search sets "tour" anew, because the old
    // pointer died with the old editor.
    void openEditor()
    {
        editor.reset (dynamic_cast<MainEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
        putOnScreen (*editor, { 0, 0, MainEditor::defaultWidth, MainEditor::defaultHeight });

        for (auto* child : editor->getChildren())
            if (auto* found = dynamic_cast<WizardComp*> (child))
                tour = found;

        ASSERT_NE (tour, nullptr);
    }

    int currentTab() { return editor->getTabs().getCurrentTabIndex(); }

    void next() { click (tour->getNextButton()); }
    void back() { click (tour->getBackButton()); }

    std::unique_ptr<MainEditor> editor;
    // Owned by the editor, and valid only until the editor is reset.
    WizardComp* tour = nullptr;
};

TEST_F (WizardTest, FourteenStepsWithTheirPagesButtonsAndLinks)
{
    openEditor();
    ASSERT_TRUE (tour->isVisible());
    EXPECT_EQ (tour->getBounds(), juce::Rectangle<int> (200, 140, 350, 180));
    EXPECT_EQ (tour->getStepLabel().getText(), "Step 1 of 14");
    EXPECT_TRUE (tour->getTextLabel().getText().startsWith ("Welcome to Quorvane - your connection"));
    EXPECT_FALSE (tour->getBackButton().isEnabled());
    EXPECT_EQ (tour->getNextButton().getButtonText(), ">>");
    EXPECT_TRUE (tour->getLinkButton().isVisible());
    EXPECT_EQ (tour->getLinkButton().getButtonText(), "Online Support");

    // "<<" on the first step changes nothing, even when pressed by the program.
    tour->getBackButton().triggerClick();
    pump (10);
    EXPECT_EQ (tour->getCurrentStep(), 0);

    click (tour->getLinkButton());
    EXPECT_EQ (openedPages, juce::StringArray ({ "https://help.example.com/support" }));

    // Steps count from 0 here, while the label counts from 1: step 3 reads "Step 4 of 14". The
    // position is that of the tour inside the editor.
    struct Expect
    {
        int step, tab;
        juce::Point<int> position;
        bool link;
    };

    for (const auto& e : { Expect { 1, 0, { 255, 295 }, false }, Expect { 2, 0, { 255, 340 }, false },
                           Expect { 3, 0, { 255, 422 }, true } })
    {
        next();
        EXPECT_EQ (tour->getCurrentStep(), e.step);
        EXPECT_EQ (tour->getStepLabel().getText(), "Step " + juce::String (e.step + 1) + " of 14");
        EXPECT_EQ (currentTab(), e.tab);
        EXPECT_EQ (tour->getPosition(), e.position);
        EXPECT_EQ (tour->getLinkButton().isVisible(), e.link) << e.step;
        EXPECT_TRUE (tour->getBackButton().isEnabled());
    }

    EXPECT_EQ (tour->getLinkButton().getButtonText(), "Video Tutorial");

    // Step 5 asks for the connection: ">>" waits for it. Its video's address is not https, so
    // no link is offered.
    next();
    EXPECT_EQ (tour->getCurrentStep(), 4);
    EXPECT_FALSE (tour->getNextButton().isEnabled());
    EXPECT_FALSE (tour->getLinkButton().isVisible());

    // Granted: on to the equipment page.
    ASSERT_TRUE (RoadTest::connect());
    // No button is pressed here: the granted connection alone takes the tour from step 4 to step
    // 5.
    ASSERT_TRUE (pumpUntil ([&] { return tour->getCurrentStep() == 5; }));
    pump (20);
    EXPECT_EQ (currentTab(), MainEditor::equipmentTabIndex);
    EXPECT_EQ (tour->getPosition(), juce::Point<int> (370, 185));

    // Eight clicks lead from step 5 to step 13, the last of the fourteen.
    for (int step = 6; step <= 13; ++step)
    {
        next();
        EXPECT_EQ (tour->getCurrentStep(), step);
        EXPECT_EQ (tour->getStepLabel().getText(), "Step " + juce::String (step + 1) + " of 14");
    }

    EXPECT_EQ (currentTab(), MainEditor::scheduleTabIndex);
    EXPECT_EQ (tour->getNextButton().getButtonText(), "Done");
    EXPECT_FALSE (tour->getLinkButton().isVisible());
    EXPECT_TRUE (tour->getTextLabel().getText().endsWith ("to create the reservation. "));

    // Back from the last step: ">>" again, and the bounce page with its video.
    back();
    EXPECT_EQ (tour->getCurrentStep(), 12);
    EXPECT_EQ (tour->getNextButton().getButtonText(), ">>");
    EXPECT_EQ (currentTab(), MainEditor::bounceTabIndex);
    EXPECT_TRUE (tour->getLinkButton().isVisible());
    click (tour->getLinkButton());

    back();
    EXPECT_EQ (currentTab(), MainEditor::sourceTabIndex);
    EXPECT_FALSE (tour->getLinkButton().isVisible());   // its address has a user name in it
    // Just the two links that were clicked have been opened; moving between steps opens nothing by
    // itself.
    EXPECT_EQ (openedPages, juce::StringArray ({ "https://help.example.com/support", "https://video.example.com/four" }));

    // Two clicks return to the last step, and the third, below, is the one on "Done".
    next();
    next();

    // "Done" hides the tour and it stays away.
    next();
    EXPECT_FALSE (tour->isVisible());
    EXPECT_EQ (tour->getCurrentStep(), 13);
    EXPECT_EQ (settings().getValue ("showWizard"), "no");
    // The setting is checked in the file as well as in memory, since it has to survive the
    // program.
    ASSERT_TRUE (settings().flush());
    EXPECT_TRUE (settings().getFile().loadFileAsString().contains ("showWizard=\"no\""));
}

TEST_F (WizardTest, TheLinkStateMovesOnlyTheConnectStep)
{
    openEditor();

    // Any other step is shown again as it is.
    next();
    // The message alone is sent, without a real connection. A step that does not wait for it must
    // stay where it is.
    session().sendActionMessage ("server connected");
    // There is no event to wait for when nothing should happen, so a fixed time is given.
    pump (50);
    EXPECT_EQ (tour->getCurrentStep(), 1);

    // Stops at the connect step because ">>" is disabled there until the connection exists.
    while (tour->getCurrentStep() < WizardComp::connectStep)
        next();

    // Connected, lost, and the step waits again.
    ASSERT_TRUE (RoadTest::connect());
    ASSERT_TRUE (pumpUntil ([&] { return tour->getCurrentStep() == 5; }));
    back();
    EXPECT_EQ (tour->getCurrentStep(), 4);
    // Going back while connected leaves the tour on the connect step: it does not jump ahead
    // again, and ">>" is usable at once.
    EXPECT_TRUE (tour->getNextButton().isEnabled());

    // The connection is ended from the studio's side. The tour must notice, disable ">>" and still
    // not change its step.
    studio.closeClient();
    ASSERT_TRUE (waitForDisconnected());
    ASSERT_TRUE (pumpUntil ([&] { return ! tour->getNextButton().isEnabled(); }));
    EXPECT_EQ (tour->getCurrentStep(), 4);
}

TEST_F (WizardTest, ShowingAgainStartsOverAndClosingTheEditorKeepsTheTour)
{
    openEditor();
    next();
    next();

    // Closing the editor leaves "showWizard" alone: the tour is back, from the start, next time.
    editor.reset();
    EXPECT_EQ (settings().getValue ("showWizard"), "yes");
    openEditor();
    EXPECT_TRUE (tour->isVisible());
    EXPECT_EQ (tour->getCurrentStep(), 0);

    // The close button hides it for good; "Tour" brings it back at step 1 and listening again.
    click (tour->getCloseButton());
    EXPECT_FALSE (tour->isVisible());
    EXPECT_EQ (settings().getValue ("showWizard"), "no");

    // A fresh editor shows that the hidden state comes from the setting and not from the old
    // component.
    editor.reset();
    openEditor();
    EXPECT_FALSE (tour->isVisible());

    click (editor->getTourButton());
    EXPECT_TRUE (tour->isVisible());
    EXPECT_EQ (tour->getCurrentStep(), 0);
    EXPECT_EQ (currentTab(), MainEditor::connectionTabIndex);

    while (tour->getCurrentStep() < WizardComp::connectStep)
        next();

    // Proves that the tour reacts to the connection again after it had been closed and brought
    // back.
    ASSERT_TRUE (RoadTest::connect());
    EXPECT_TRUE (pumpUntil ([&] { return tour->getCurrentStep() == 5; }));
}

// For a tour of 350 by 180, the left and right arrows are centred on y = 90, half the height, and
// the upward one on x = 175, half the width. The downward one is centred on x = 116, left of the
// middle. Left and up begin 4 pixels from their edge; right and down end 12 pixels before theirs.
TEST (WizardShape, ArrowsPointFromTheirEdges)
{
    EXPECT_TRUE (WizardComp::arrowPath (TourStep::none, 350, 180).isEmpty());
    EXPECT_EQ (WizardComp::arrowPath (TourStep::left, 350, 180).getBounds(), juce::Rectangle<float> (4, 80, 10, 20));
    EXPECT_EQ (WizardComp::arrowPath (TourStep::down, 350, 180).getBounds(), juce::Rectangle<float> (106, 158, 20, 10));
    EXPECT_EQ (WizardComp::arrowPath (TourStep::up, 350, 180).getBounds(), juce::Rectangle<float> (165, 4, 20, 10));
    EXPECT_EQ (WizardComp::arrowPath (TourStep::right, 350, 180).getBounds(), juce::Rectangle<float> (328, 80, 10, 20));
}
