#pragma once

#include "offline/LoadFileBrowser.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

class CFSDir;
class Session;

// One job of a batch: a local file, bounced through the studio rack into a WAV file of its own.
struct BatchJob
{
    explicit BatchJob (const juce::File& source) : file (source) {}

    int key = 0;                                              // its Item in "Source"; 0 until made
    juce::File file;
    std::shared_ptr<double> progress = std::make_shared<double> (0.0);   // shared with its bar
    juce::String status { "queued" };                         // queued, uploading, buffering, bouncing, done, failed
    juce::String bounceFile;                                  // the result's name, once processing starts
    juce::String resultKey;                                   // the result Item
    bool processed = false;                                   // the result Item reached "processed"
    bool writeFailed = false;                                 // the local result could not be written
};

// The status cell of a job: its status text and, while the job moves, a progress bar over it.
class BatchStatusComp : public juce::Component
{
public:
    explicit BatchStatusComp (const std::vector<std::unique_ptr<BatchJob>>& jobs);
    ~BatchStatusComp() override;

    // Shows the job of this row (a new bar each time, bound to that job's progress).
    void update (int row);

    juce::Label& getLabel() noexcept { return label; }
    juce::ProgressBar* getBar() const noexcept { return bar.get(); }

    void resized() override;

private:
    const std::vector<std::unique_ptr<BatchJob>>& jobs;
    juce::Label label;
    std::shared_ptr<double> shownProgress;
    std::unique_ptr<juce::ProgressBar> bar;
};

// The "Batch Processing" dialog: a list of local WAV or AIFF files, run one after another through
// the studio rack offline with the bounce settings the BOUNCE page had when it opened the dialog.
// Each file is handed to the file store, which uploads it (or finds it on the server) and loads
// it; the dialog then starts one bounce, waits until its result is processed and goes on with the
// next. It follows the file store only through the "Item" tree. A job whose bounce is cancelled
// or cut off by a lost link is marked "failed" and stops the batch. [message thread]
class BatchComp : public juce::Component,
                  private juce::AsyncUpdater,
                  private juce::Timer,
                  public juce::FileDragAndDropTarget,
                  public juce::TableListBoxModel,
                  private juce::Button::Listener,
                  private juce::ValueTree::Listener,
                  private juce::ActionListener
{
public:
    static constexpr int dialogWidth = 670, dialogHeight = 500;
    static constexpr float longestBatchSeconds = 3600.0f;
    static constexpr float startMarginSeconds = 10.0f;
    static constexpr int pollMs = 200;
    static constexpr int resetWaitMs = 3000;   // the next job starts anyway after this

    BatchComp (Session& session, bool mono, bool summing, int sampleRate, int tailMs, int bitDepth);
    ~BatchComp() override;

    // Appends a job per existing file, then drops the jobs past the 60-minute limit (with a
    // warning).
    void addFiles (const juce::Array<juce::File>& files);

    // The checks before a batch, from the remaining jobs.
    bool hasReservationConflict();
    bool mayExceedCredits();
    float getRemainingSeconds() const;

    bool isIdle() const noexcept { return idle; }
    int getCurrentIndex() const noexcept { return currentIndex; }
    int getNumJobs() const noexcept { return (int) jobs.size(); }
    const BatchJob& getJob (int index) const { return *jobs[(size_t) index]; }

    // The row menu's "Remove" (only while idle).
    void removeJob (int row);

    juce::TextButton& getAddButton() noexcept { return addButton; }
    juce::TextButton& getClearButton() noexcept { return clearButton; }
    juce::TextButton& getBounceButton() noexcept { return bounceButton; }
    juce::TextButton& getStopButton() noexcept { return stopButton; }
    juce::TextButton& getDoneButton() noexcept { return doneButton; }
    juce::TableListBox& getTable() noexcept { return table; }
    LoadFileBrowser& getFileBrowser() noexcept { return fileBrowser; }

    // FileDragAndDropTarget
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // TableListBoxModel
    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int column, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell (int row, int column, bool selected, juce::Component* existing) override;
    void cellClicked (int row, int column, const juce::MouseEvent&) override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void handleAsyncUpdate() override;
    void timerCallback() override;
    void buttonClicked (juce::Button*) override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override;
    void valueTreeRedirected (juce::ValueTree&) override;
    void actionListenerCallback (const juce::String& message) override;

    bool currentIsValid (const char* where) const;
    void startBatch();
    void submitCurrentJob();
    void advance();
    void startCurrentJob();
    void beginProcess (const juce::File& target);
    void finishCurrentJob();
    void failCurrentJob (const juce::String& why);
    void stopBatch();
    void setRunningButtons (bool running);

    Session& session;
    CFSDir& fileStore;
    juce::ValueTree sourceDirectory, recorderDirectory;
    int currentIndex = 0;
    const bool mono, summing;
    const int sampleRate, tailMs, bitDepth;
    int processingStarted = 0;
    bool idle = true;
    bool questionOpen = false;

    // After a job the session resets its audio path; the next upload waits for that, as a reset
    // while an upload starts would cut it off.
    bool awaitingReset = false;
    juce::uint32 awaitingSinceMs = 0;

    juce::TextButton addButton { "Add Files..." }, clearButton { "Clear" };
    juce::TableListBox table { {}, this };
    juce::TextButton bounceButton { "Bounce" }, stopButton { "Stop" }, doneButton { "Done" };
    std::vector<std::unique_ptr<BatchJob>> jobs;
    LoadFileBrowser fileBrowser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BatchComp)
};
