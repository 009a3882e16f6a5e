/*
 * Bounces a list of audio files through the server one after another and shows their state in a
 * table. Each job is uploaded (submitCurrentJob), bounced (startCurrentJob, beginProcess) and
 * closed (finishCurrentJob), which moves currentIndex to the next. advance() decides when a step
 * is due; tree changes reach it through an async update, and a timer calls it as well.
 * processingStarted is 0 until the bounce is requested and 1 after, while idle, awaitingReset and
 * questionOpen hold the steps back. A failure or a stop leaves currentIndex in place, so the next
 * run resumes there.
 */
#include "offline/BatchComp.h"

#include "core/LogLine.h"
#include "core/Session.h"
#include "filestore/LocalAudioFile.h"
#include "offline/MenuClick.h"
#include "offline/OfflineChecks.h"
#include "offline/OfflineImages.h"

namespace
{
const juce::Colour lightGreen (0xff90ee90);
const juce::Colour grey (0xff808080);

const char* const reservationQuestion = "There is a reservation that will remove equipment before the multi-file set "
                                        "completes.  Would you like to continue with the batch anyway?\n";
const char* const creditQuestion = "You might not have enough time and/or credits to complete the multi-file set.  "
                                   "Would you like to continue with the batch anyway?\n";

using tessivox::log;

// Ids start at 1 because JUCE's table header does not accept 0 as a column id.
enum Column
{
    jobColumn = 1,
    sourceColumn,
    bounceColumn,
    statusColumn
};
} // namespace

//==============================================================================
BatchStatusComp::BatchStatusComp (const std::vector<std::unique_ptr<BatchJob>>& jobList)
    : jobs (jobList)
{
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setFont (juce::Font (14.0f));
    // The label, the bar and the cell itself let clicks through, so a menu click on the status
    // column still reaches the table and cellClicked().
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
    setInterceptsMouseClicks (false, false);
}

// The bar holds a reference to the double in shownProgress, so it goes first, whatever order the
// members are declared in.
BatchStatusComp::~BatchStatusComp()
{
    bar.reset();
}

// Points the cell at a row, which may differ from the one it showed before. The bar is rebuilt
// each time because a ProgressBar is bound to its double at construction, and the old bar is
// dropped before shownProgress lets go of the value it reads.
void BatchStatusComp::update (int row)
{
    bar.reset();

    if (! juce::isPositiveAndBelow (row, (int) jobs.size()))
    {
        label.setText ({}, juce::dontSendNotification);
        return;
    }

    const auto& job = *jobs[(size_t) row];

    // The bar shares the job's progress, so it never outlives what it reads.
    shownProgress = job.progress;
    // The bar polls this double on its own timer, so code elsewhere only has to write
    // *job.progress for the bar to move.
    bar = std::make_unique<juce::ProgressBar> (*shownProgress);
    bar->setAlpha (0.5f);
    bar->setPercentageDisplay (false);
    bar->setColour (juce::ProgressBar::foregroundColourId, lightGreen);
    bar->setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0x00000000));
    bar->setBounds (0, 0, getWidth(), getHeight());
    bar->setInterceptsMouseClicks (false, false);
    addChildComponent (*bar);
    // The other states, such as "queued", "done" and "failed", show their text without a bar.
    bar->setVisible (job.status == "uploading" || job.status == "buffering" || job.status == "bouncing");

    label.setText (job.status, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, job.status == "done" ? lightGreen : juce::Colours::white);
}

void BatchStatusComp::resized()
{
    label.setBounds (5, 0, juce::jmax (0, getWidth() - 5), getHeight());

    if (bar != nullptr)
        bar->setBounds (0, 0, getWidth(), getHeight());
}

//==============================================================================
BatchComp::BatchComp (Session& s, bool monoBounce, bool summingBounce, int rate, int tail, int bits)
    : session (s), fileStore (s.getCFSDir()), sourceDirectory (fileStore.getSourceDir()),
      recorderDirectory (fileStore.getRecorderDir()), mono (monoBounce), summing (summingBounce), sampleRate (rate),
      tailMs (tail), bitDepth (bits), fileBrowser (s, "batchWavDir")
{
    // Both registrations are undone in the destructor; from here on tree changes and session
    // messages can arrive, and the callbacks ignore nearly all of them while idle is true.
    fileStore.addTreeListener (this);
    session.addActionListener (this);

    for (auto* button : { &addButton, &clearButton, &bounceButton, &stopButton, &doneButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    bounceButton.setEnabled (false);
    stopButton.setEnabled (false);

    table.setColour (juce::ListBox::outlineColourId, juce::Colour (0xff555555));
    table.setColour (juce::ListBox::textColourId, juce::Colours::white);
    table.setColour (juce::ListBox::backgroundColourId, juce::Colour (0x00000000));
    table.setOutlineThickness (1);
    table.setHeaderHeight (25);
    table.setRowHeight (25);

    auto& header = table.getHeader();
    header.addColumn ("Job", jobColumn, 40, 40, 40);
    header.addColumn ("Source File", sourceColumn, 260, 300, 300);
    header.addColumn ("Bounce File", bounceColumn, 260, 200, 200);
    header.addColumn ("Status", statusColumn, 100, 100, 100);
    addAndMakeVisible (table);

    addChildComponent (fileBrowser);
}

// The timer and the pending update stop first, so neither can call advance() during the teardown.
// The table is detached from its model last, because this object is that model.
BatchComp::~BatchComp()
{
    stopTimer();
    cancelPendingUpdate();
    session.removeActionListener (this);
    fileStore.removeTreeListener (this);

    for (auto* button : { &addButton, &clearButton, &bounceButton, &stopButton, &doneButton })
        button->removeListener (this);

    table.setModel (nullptr);
}

//==============================================================================
void BatchComp::addFiles (const juce::Array<juce::File>& files)
{
    // Files that do not exist as a source are skipped without a message. A file given twice gets
    // two jobs.
    for (const auto& file : files)
        if (file.getFullPathName().isNotEmpty() && filestore::existsAsSource (file))
            jobs.push_back (std::make_unique<BatchJob> (file));

    // Every job counts, also those done: the whole list must fit in the limit.
    float total = 0.0f;
    bool dropped = false;

    for (size_t i = 0; i < jobs.size(); ++i)
    {
        total += (float) offlinechecks::audioFileSeconds (jobs[i]->file);

        // The first job that passes the limit goes, and so does everything after it, even a file
        // short enough to fit. With the 60 minutes that the message names, lengths of 2000, 1500,
        // 400 and 100 seconds reach 3900 at the third, so the last two are dropped.
        if (total > longestBatchSeconds)
        {
            jobs.erase (jobs.begin() + (std::ptrdiff_t) i, jobs.end());
            dropped = true;
            break;
        }
    }

    if (dropped)
        offlinedialogs::tell (*this, "Warning", "The duration of the processing cannot exceed " + juce::String (60)
                                                     + " minutes.  Some files were not included.");

    table.updateContent();
    // Files can also be dropped on the table during a run. The button then stays disabled, and the
    // new jobs are still reached because finishCurrentJob() compares with the current size of the
    // list.
    bounceButton.setEnabled (! jobs.empty() && idle);
}

void BatchComp::removeJob (int row)
{
    // Checked again here because the menu that leads to this call is asynchronous: a batch may
    // have started or the list may have shrunk since it opened.
    if (! idle || ! juce::isPositiveAndBelow (row, (int) jobs.size()))
        return;

    jobs.erase (jobs.begin() + row);
    table.deselectAllRows();
    table.updateContent();
    bounceButton.setEnabled (! jobs.empty());
}

//==============================================================================
bool BatchComp::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One path with a matching ending, in upper or lower case, accepts the whole drag; addFiles()
    // then judges the files one by one.
    for (const auto& path : files)
    {
        const auto lower = path.toLowerCase();

        if (lower.endsWith (".wav") || lower.endsWith (".aif"))
            return true;
    }

    return false;
}

void BatchComp::fileDragEnter (const juce::StringArray&, int, int)
{
    table.setColour (juce::ListBox::outlineColourId, juce::Colours::white);
    table.repaint();
}

void BatchComp::fileDragExit (const juce::StringArray&)
{
    table.setColour (juce::ListBox::outlineColourId, grey);
    table.repaint();
}

void BatchComp::filesDropped (const juce::StringArray& files, int, int)
{
    table.setColour (juce::ListBox::outlineColourId, grey);
    table.repaint();

    juce::Array<juce::File> dropped;

    // juce::File expects an absolute path, so anything else in the drop is left out before a File
    // is made from it.
    for (const auto& path : files)
        if (juce::File::isAbsolutePath (path))
            dropped.add (juce::File (path));

    addFiles (dropped);
}

//==============================================================================
float BatchComp::getRemainingSeconds() const
{
    // Sums from the current job on, since earlier ones are done. With currentIndex 1 and lengths
    // of 60, 90 and 30 seconds the result is the margin plus 120.
    float seconds = startMarginSeconds;

    for (size_t i = (size_t) juce::jmax (0, currentIndex); i < jobs.size(); ++i)
        seconds += (float) offlinechecks::audioFileSeconds (jobs[i]->file);

    return seconds;
}

bool BatchComp::hasReservationConflict()
{
    return offlinechecks::hasReservationConflict (session, getRemainingSeconds());
}

bool BatchComp::mayExceedCredits()
{
    return offlinechecks::mayExceedCredits (session, getRemainingSeconds());
}

void BatchComp::setRunningButtons (bool running)
{
    addButton.setEnabled (! running);
    clearButton.setEnabled (! running);
    bounceButton.setEnabled (! running && ! jobs.empty());
    doneButton.setEnabled (! running);
    stopButton.setEnabled (running);
}

void BatchComp::buttonClicked (juce::Button* button)
{
    if (button == &addButton)
    {
        fileBrowser.getBrowser().refresh();
        fileBrowser.chosenFilesCallback = [safeThis = juce::Component::SafePointer<BatchComp> (this)] (const juce::Array<juce::File>& files)
        {
            if (safeThis != nullptr)
                safeThis->addFiles (files);
        };
        fileBrowser.toFront (false);
        fileBrowser.setVisible (true);
    }
    else if (button == &clearButton)
    {
        // Clear is disabled during a run, so no job is in progress here. Status cells may still
        // show bars of the removed jobs until updateContent(), which is fine because each cell
        // shares ownership of its progress value.
        jobs.clear();
        currentIndex = 0;
        bounceButton.setEnabled (false);
        table.updateContent();
    }
    else if (button == &bounceButton)
    {
        if (currentIndex >= (int) jobs.size() || ! idle)
            return;

        // The answer comes later, when this component may be gone, the list emptied or a batch
        // already running, so the conditions are tested again before the start.
        const auto start = [safeThis = juce::Component::SafePointer<BatchComp> (this)]
        {
            if (safeThis != nullptr && safeThis->idle && safeThis->currentIndex < (int) safeThis->jobs.size())
                safeThis->startBatch();
        };

        // At most one question is asked: a yes to the reservation warning starts the batch without
        // the credit check.
        if (hasReservationConflict())
            offlinedialogs::askYes (*this, reservationQuestion, true, start);
        else if (mayExceedCredits())
            offlinedialogs::askYes (*this, creditQuestion, true, start);
        else
            startBatch();
    }
    else if (button == &stopButton)
    {
        stopBatch();
    }
    else if (button == &doneButton)
    {
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState (0);
    }
}

//==============================================================================
void BatchComp::startBatch()
{
    // Cleared before the first submission, because the tree and session callbacks return at once
    // while idle is true and would miss what the upload reports.
    idle = false;

    for (size_t i = (size_t) currentIndex; i < jobs.size(); ++i)
    {
        auto& job = *jobs[i];
        job.status = "queued";
        job.bounceFile.clear();
        *job.progress = 0.0;
    }

    table.repaint();
    // Has to come before submitCurrentJob(): if that fails at once, failCurrentJob() sets the
    // buttons back to idle, and a later call here would undo it.
    setRunningButtons (true);
    submitCurrentJob();
    table.updateContent();
    // When the first submission has already failed, idle is true again and the first tick merely
    // stops the timer.
    startTimer (pollMs);
}

void BatchComp::submitCurrentJob()
{
    processingStarted = 0;
    auto& job = *jobs[(size_t) currentIndex];
    // Zero means that the key is not known yet. During addFiles() the tree callbacks may fill it
    // in from the first Item they see; the key returned below then replaces it.
    job.key = 0;
    job.resultKey.clear();
    job.processed = job.writeFailed = false;

    log ("BatchComp, job " + juce::String (currentIndex + 1) + ": " + job.file.getFileName());
    auto key = fileStore.addFiles (job.file.getFullPathName(), 0, true);

    if (key.isEmpty())
    {
        // The same file, unchanged, is on the server already: the file store loads that Item.
        const auto existing = fileStore.findItem ("hash", job.file.getFullPathName().hashCode());

        // A match outside the source directory, such as a bounce result, does not count as an
        // upload of this file.
        if (existing.isValid() && existing.getParent() == sourceDirectory)
            key = existing["key"].toString();
    }

    if (key.isEmpty())
        failCurrentJob ("its file could not be uploaded");
    else
        job.key = key.getIntValue();
}

bool BatchComp::currentIsValid (const char* where) const
{
    if (currentIndex >= 0 && currentIndex < (int) jobs.size())
        return true;

    log (juce::String ("PLM ERROR ") + where + " - invalid job " + juce::String (currentIndex) + " or job array "
         + juce::String ((int) jobs.size()));
    return false;
}

// Sorts tree changes into two groups: Items directly in the source directory drive the upload
// display, while the source directory itself and Items in the recorder directory drive the bounce.
// Steps are not taken here but deferred by triggerAsyncUpdate(), so advance() does not change the
// tree in the middle of its own notification, and several changes merge into one update.
void BatchComp::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (idle)
        return;

    const auto parent = tree.getParent();

    if (! parent.isValid() || ! sourceDirectory.isValid())
    {
        log ("PLM ERROR - invalid Value Tree in change Prop");
        return;
    }

    const auto value = tree[property].toString();

    if (parent == sourceDirectory)
    {
        if (! currentIsValid ("Source"))
            return;

        auto& job = *jobs[(size_t) currentIndex];
        const int key = tree["key"];

        // The job's own Item; before it is known, the first Item the file store works on.
        if (job.key != 0 && key != job.key)
            return;

        if (property == juce::Identifier ("state"))
        {
            if (value == "upload" || value == "upload calculating" || value == "load queued")
            {
                // Adopts the Item when the key was still 0; otherwise the test above has already
                // shown the two to be equal.
                job.key = key;
                job.status = value == "upload" ? "uploading" : "buffering";
                *job.progress = 0.0;
                triggerAsyncUpdate();
            }
            else if (value.isEmpty())
            {
                // An empty state is one of the conditions for a finished load; advance() checks
                // the rest.
                triggerAsyncUpdate();
            }
        }
        else if (property == juce::Identifier ("percentage"))
        {
            *job.progress = (double) tree[property];
        }

        return;
    }

    if (tree != sourceDirectory && parent != recorderDirectory)
        return;

    if (! currentIsValid ("!Source"))
        return;

    auto& job = *jobs[(size_t) currentIndex];

    if (property == juce::Identifier ("processing_active"))
    {
        // Activity counts as this job's bounce only after beginProcess() has set
        // processingStarted. Any other change of the property still wakes advance(), since the end
        // of processing may be what it waits for.
        if (value == "yes" && processingStarted == 1)
        {
            job.status = "bouncing";
            *job.progress = 0.0;
        }

        triggerAsyncUpdate();
    }
    else if (parent == recorderDirectory && tree["key"].toString() == job.resultKey && job.resultKey.isNotEmpty())
    {
        // The test for an empty resultKey matters because an Item without a key reads as an empty
        // string and would otherwise match a job whose bounce has no key yet.
        if (property == juce::Identifier ("percentage"))
            *job.progress = (double) tree[property];
        else if (property == juce::Identifier ("state") && value == "processed")
            job.processed = true;
    }
}

void BatchComp::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    log ("BatchComp, valueTreeChildAdded");

    // Covers an Item that appears before addFiles() has returned its key. Once a key is known or
    // the bounce has begun, further children are ignored.
    if (! idle && parent == sourceDirectory && currentIsValid ("Source") && jobs[(size_t) currentIndex]->key == 0
        && processingStarted == 0)
        jobs[(size_t) currentIndex]->key = child["key"];
}

void BatchComp::valueTreeRedirected (juce::ValueTree&)
{
    // The file store replaced its tree (a directory from the server, or a lost link).
    log ("BatchComp, valueTreeParentChanged");
    // A ValueTree handle keeps pointing at the old tree, and the parent comparisons in the
    // callbacks would no longer match, so both directories are fetched again before advance()
    // looks at them.
    sourceDirectory = fileStore.getSourceDir();
    recorderDirectory = fileStore.getRecorderDir();
    triggerAsyncUpdate();
}

// Session messages arrive as plain text and count only during a run. A lost connection or a failed
// load ends the batch at once, whereas a failed local write is just noted in writeFailed and
// judged by finishCurrentJob() when the process queue is empty.
void BatchComp::actionListenerCallback (const juce::String& message)
{
    if (idle)
        return;

    if (message == "server disconnected")
    {
        failCurrentJob ("the connection to the server was lost");
    }
    else if (message.startsWith ("file load fail") && processingStarted == 0 && ! awaitingReset)
    {
        // The upload of the current job's file could not go (the file changed or went since it
        // was added, or the server cancelled it): the batch stops there rather than wait for an
        // Item that never comes.
        failCurrentJob ("its file could not be uploaded");
    }
    else if (message == "session reset" && awaitingReset)
    {
        awaitingReset = false;
        submitCurrentJob();
    }
    else if ((message == "local file write failed" || message == "local file location unwritable")
             && processingStarted == 1 && currentIsValid ("Source"))
        jobs[(size_t) currentIndex]->writeFailed = true;
}

//==============================================================================
void BatchComp::handleAsyncUpdate()
{
    // Runs before the refresh, so that updateContent(), which has the status cells updated, shows
    // the state after the step.
    advance();
    table.updateContent();
    table.repaint();
}

void BatchComp::timerCallback()
{
    if (idle)
    {
        stopTimer();
        return;
    }

    advance();
}

// Moves the current job on from what the tree says now. Called after a notification and on a
// timer, so a step is never lost when a directory from the server replaced the tree in between.
void BatchComp::advance()
{
    // An open overwrite question has to block this function: the timer keeps running and would
    // otherwise call startCurrentJob() again and ask a second time.
    if (idle || questionOpen || ! juce::isPositiveAndBelow (currentIndex, (int) jobs.size()))
        return;

    if (awaitingReset)
    {
        // The next job normally starts on "session reset"; after resetWaitMs it starts without it.
        // Unsigned subtraction stays right when the millisecond counter wraps: from 0xffffff00 to
        // 0x00000100 it gives 0x200, or 512 ms.
        if (juce::Time::getMillisecondCounter() - awaitingSinceMs < (juce::uint32) resetWaitMs)
            return;

        awaitingReset = false;
        submitCurrentJob();
        return;
    }

    auto& job = *jobs[(size_t) currentIndex];

    if (processingStarted == 0)
    {
        if (job.key == 0)
            return;

        const auto keyText = juce::String (job.key);
        // Looked up by key on each call, not kept as a handle, because the file store may have
        // replaced its tree since the last one.
        const auto item = fileStore.findItem ("key", keyText);

        if (! item.isValid() || item.getParent() != sourceDirectory)
            return;

        const auto sizes = fileStore.getQueueSizes();
        // The Item must be settled and both queues empty. The default of -1 makes an Item that has
        // no "left" property yet count as not ready.
        const bool ready = item["state"].toString().isEmpty() && ! fileStore.isQueuedForUpload (keyText)
                        && sizes.upload == 0 && sizes.load == 0 && (int) item.getProperty ("left", -1) == 0;

        if (ready)
            startCurrentJob();

        return;
    }

    // Read before the queue test, so a result whose notification was missed still counts as
    // processed when the job is finished below.
    if (auto result = fileStore.findItem ("key", job.resultKey); result.isValid() && result["state"].toString() == "processed")
        job.processed = true;

    if (fileStore.getQueueSizes().process == 0)
        finishCurrentJob();
}

void BatchComp::startCurrentJob()
{
    auto& job = *jobs[(size_t) currentIndex];
    // An empty name changes nothing in the job, so the next tick of the timer simply tries again.
    const auto name = fileStore.makeResultName (summing, true);

    // Nothing loaded in the first channel: the job waits (until "Stop").
    if (name.isEmpty())
        return;

    job.bounceFile = name;
    table.repaint();

    const auto target = fileStore.makeResultFile (juce::File (session.getSettings().getValue ("recorderWavDir")), summing);

    // With no path or no existing file there is nothing to overwrite, so the bounce goes ahead
    // without a question.
    if (target.getFullPathName().isEmpty() || ! target.exists())
    {
        beginProcess (target);
        return;
    }

    // An existing file is replaced only when the user says so, and only once the new one is
    // complete; "Cancel" stops the batch at this job.
    questionOpen = true;
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle ("Alert")
                                      .withMessage ("Are you sure you want to overwrite \n" + target.getFullPathName())
                                      .withButton ("Yes")
                                      .withButton ("Cancel")
                                      .withAssociatedComponent (getTopLevelComponent()),
                                  [safeThis = juce::Component::SafePointer<BatchComp> (this), target] (int result)
    {
        if (safeThis == nullptr)
            return;

        // Cleared before the idle test: if the batch ended while the question was open, a flag
        // left set would hold up the next run in advance().
        safeThis->questionOpen = false;

        if (safeThis->idle)
            return;

        if (result == 1)
            safeThis->beginProcess (target);
        else
            safeThis->stopBatch();
    });
}

void BatchComp::beginProcess (const juce::File& target)
{
    auto& job = *jobs[(size_t) currentIndex];
    // Set before the call, because "processing_active" changes and write failure messages are
    // matched to the job only while this is 1, and they may arrive before the call returns.
    processingStarted = 1;
    job.resultKey = fileStore.startSingleOfflineProcess (sampleRate, mono, summing, tailMs, bitDepth,
                                                         std::make_shared<juce::File> (target));

    if (job.resultKey.isEmpty())
        failCurrentJob ("the bounce could not start");
}

void BatchComp::finishCurrentJob()
{
    auto& job = *jobs[(size_t) currentIndex];

    // An empty process queue does not tell success from cancellation. The job passes only if its
    // result was seen as "processed" and no write failure was noted; a write failure takes
    // precedence in the reason given.
    if (! job.processed || job.writeFailed)
    {
        failCurrentJob (job.writeFailed ? "its file could not be written" : "its bounce was cancelled");
        return;
    }

    job.status = "done";
    *job.progress = 0.0;
    fileStore.removeFileByKey (juce::String (job.key), true);
    triggerAsyncUpdate();

    if (currentIndex + 1 < (int) jobs.size())
    {
        // processingStarted returns to 0 together with awaitingReset, so until the next submission
        // a "file load fail" message is not charged to a job that has not been sent.
        ++currentIndex;
        processingStarted = 0;
        awaitingReset = true;
        awaitingSinceMs = juce::Time::getMillisecondCounter();
        return;
    }

    // After the last job the index returns to the start, so a further "Bounce" runs the whole list
    // again, including the jobs marked "done".
    currentIndex = 0;
    idle = true;
    stopTimer();
    setRunningButtons (false);
}

// Ends the batch from any stage, including from inside submitCurrentJob(). The source Item is
// removed only when its key is known, and the bounce name stays in the row until the job is queued
// again.
void BatchComp::failCurrentJob (const juce::String& why)
{
    if (juce::isPositiveAndBelow (currentIndex, (int) jobs.size()))
    {
        auto& job = *jobs[(size_t) currentIndex];
        log ("BatchComp, job " + juce::String (currentIndex + 1) + " failed: " + why);
        job.status = "failed";
        *job.progress = 0.0;

        if (job.key != 0)
            fileStore.removeFileByKey (juce::String (job.key), true);
    }

    // The batch stops at the failed job; "Bounce" runs it again.
    idle = true;
    awaitingReset = false;
    processingStarted = 0;
    stopTimer();
    setRunningButtons (false);
    table.updateContent();
    table.repaint();
}

void BatchComp::stopBatch()
{
    // Set first, so that tree changes and messages caused by the cancel and the removal below are
    // ignored and cannot mark the job as failed.
    idle = true;
    awaitingReset = false;
    stopTimer();

    if (processingStarted == 1)
        fileStore.cancelCurrentProcess();

    processingStarted = 0;

    if (juce::isPositiveAndBelow (currentIndex, (int) jobs.size()))
    {
        auto& job = *jobs[(size_t) currentIndex];
        fileStore.removeFileByKey (juce::String (job.key), true);
        // The job goes back to "queued" with currentIndex unchanged, so "Bounce" starts it from
        // its upload again while earlier jobs stay done.
        job.status = "queued";
        *job.progress = 0.0;
        job.bounceFile.clear();
    }

    setRunningButtons (false);
    table.updateContent();
    table.repaint();
}

//==============================================================================
int BatchComp::getNumRows()
{
    return (int) jobs.size();
}

void BatchComp::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    auto& lf = getLookAndFeel();

    if (row % 2 == 1)
    {
        // Odd rows are tinted 3% of the way from the background to the text colour. Both come from
        // the look and feel, where the colours set on the table itself do not apply.
        const auto background = lf.isColourSpecified (juce::ListBox::backgroundColourId)
                                    ? lf.findColour (juce::ListBox::backgroundColourId) : juce::Colours::black;
        const auto text = lf.isColourSpecified (juce::ListBox::textColourId)
                              ? lf.findColour (juce::ListBox::textColourId) : juce::Colours::black;
        g.fillAll (background.interpolatedWith (text, 0.03f));
    }

    if (selected)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x4c));
        g.drawRect (0, 0, width, height, 1);
    }
}

void BatchComp::paintCell (juce::Graphics& g, int row, int column, int width, int height, bool)
{
    // A repaint can come after a job was removed but before the table knows its new row count.
    if (! juce::isPositiveAndBelow (row, (int) jobs.size()))
        return;

    const auto& job = *jobs[(size_t) row];
    juce::String text;

    if (column == jobColumn)
        text = juce::String (row + 1);
    else if (column == sourceColumn)
        text = job.file.getFileName();
    else if (column == bounceColumn)
        text = job.bounceFile;
    else
        return;

    g.setColour (juce::Colours::white);
    g.setFont (14.0f);
    g.drawText (text, 2, 0, juce::jmax (0, width - 4), height, juce::Justification::centredLeft, true);
}

// The table hands over the old cell component, which must be either returned or deleted here.
// Cells are reused as rows scroll or change, so update() runs on each call, for new and old cells
// alike.
juce::Component* BatchComp::refreshComponentForCell (int row, int column, bool, juce::Component* existing)
{
    if (column != statusColumn)
    {
        delete existing;
        return nullptr;
    }

    auto* cell = dynamic_cast<BatchStatusComp*> (existing);

    if (cell == nullptr)
    {
        delete existing;
        cell = new BatchStatusComp (jobs);
    }

    cell->update (row);
    return cell;
}

void BatchComp::cellClicked (int row, int, const juce::MouseEvent& e)
{
    if (! idle || ! isMenuClick (e.mods))
        return;

    juce::PopupMenu menu;
    menu.addItem (1, "Remove");
    // Holds the row number, not the job, while the menu is open; removeJob() checks it again.
    menu.showMenuAsync (juce::PopupMenu::Options(), [safeThis = juce::Component::SafePointer<BatchComp> (this), row] (int result)
    {
        if (safeThis != nullptr && result == 1)
            safeThis->removeJob (row);
    });
}

//==============================================================================
void BatchComp::paint (juce::Graphics& g)
{
    g.drawImage (offlineimages::batchBackground(), getLocalBounds().toFloat());
}

void BatchComp::resized()
{
    // The top buttons have fixed places and the lower ones hang from the bottom edge, with the
    // table taking what lies between. At a height of 500 the table spans 55 to 445 and the lower
    // buttons 460 to 485.
    const int w = getWidth(), h = getHeight();

    addButton.setBounds (200, 15, 100, 25);
    clearButton.setBounds (addButton.getRight() + 85, 15, 100, 25);
    table.setBounds (2, 55, w - 4, h - 110);
    bounceButton.setBounds (140, h - 40, 100, 25);
    stopButton.setBounds (290, h - 40, 100, 25);
    doneButton.setBounds (440, h - 40, 100, 25);
    fileBrowser.setBounds (juce::Rectangle<int> (w - 100, LoadFileBrowser::panelHeight).withCentre ({ w / 2, h / 2 }));
}
