// The directory's frame: the "Item" tree and its rebuild from every directory the server sends,
// the lookups and the state dump.

#include "filestore/CFSDir.h"

#include "Common/Envelope.h"
#include "core/Constants.h"
#include "core/LogLine.h"
#include "core/SafeXml.h"
#include "core/Sender.h"

#include <unordered_map>

using namespace ClientAudio;
using namespace filestore;

namespace
{
using tessivox::log;

const juce::String rootName ("file-store@localhost");

const char* const peakProperties[] = { "right_max", "right_min", "left_max", "left_min" };

// Far more Items than any real store holds.
constexpr int maxDirectoryItems = 100000;

// The elements of an XML text: every "<" that opens one (a name follows). Comments and the like
// are not told apart; a real directory has none. Stops counting past the limit.
int countElements (const std::string& text)
{
    int count = 0;

    for (size_t i = 0; i + 1 < text.size() && count <= maxDirectoryItems; ++i)
    {
        if (text[i] != '<')
            continue;

        const auto next = (unsigned char) text[i + 1];

        if (juce::CharacterFunctions::isLetter ((char) next) || next == '_' || next == ':' || next >= 0x80)
            ++count;
    }

    return count;
}

using tessivox::fromUtf8;

juce::ValueTree makeDirectory (const char* name, const char* key)
{
    juce::ValueTree directory ("Item");
    directory.setProperty ("type", "directory", nullptr);
    directory.setProperty ("name", name, nullptr);
    directory.setProperty ("key", key, nullptr);
    directory.setProperty ("parent_key", rootKey, nullptr);
    return directory;
}

// The names the rebuild reads and writes on every Item, looked up in the toolkit's pool once.
namespace ids
{
const juce::Identifier key ("key"), type ("type"), left ("left"), right ("right"), bps ("bps");
const juce::Identifier selectedBounce ("selected_bounce"), processingActive ("processing_active");

// What a rebuilt Item keeps of the client's own properties (with "bps" in "Recorder").
const juce::Identifier itemLocal[] = { "percentage", "left_min", "left_max", "right_min", "right_max" };

// What the rebuilt "Source" directory keeps.
const juce::Identifier sourceLocal[] = { "selected_source", "playhead", "playhead_start", "audio_source", "loaded",
                                         "upload_active", "processing_active" };
} // namespace ids

// Every node of the root and the two levels below it by "key", the first of each key.
std::unordered_map<juce::String, juce::ValueTree> indexByKey (const juce::ValueTree& tree)
{
    std::unordered_map<juce::String, juce::ValueTree> index;

    if (! tree.isValid())
        return index;

    size_t nodes = 1;

    for (const auto& directory : tree)
        nodes += 1 + (size_t) directory.getNumChildren();

    index.reserve (nodes);

    const auto add = [&index] (const juce::ValueTree& node)
    {
        if (const auto* key = node.getPropertyPointer (ids::key))
            index.emplace (key->toString(), node);
    };

    add (tree);

    for (const auto& directory : tree)
    {
        add (directory);

        for (const auto& item : directory)
            add (item);
    }

    return index;
}

juce::String keyOf (const juce::ValueTree& node)
{
    const auto* key = node.getPropertyPointer (ids::key);
    return key != nullptr ? key->toString() : juce::String();
}

bool isFileItem (const juce::ValueTree& node)
{
    const auto* type = node.getPropertyPointer (ids::type);
    return type != nullptr && type->toString() == "file";
}

int intOr (const juce::ValueTree& node, const juce::Identifier& property, int fallback)
{
    const auto* value = node.getPropertyPointer (property);
    return value != nullptr ? (int) *value : fallback;
}

// What a rebuilt Item keeps of the client's own properties.
void keepItemProperties (const juce::ValueTree& oldItem, juce::ValueTree& newItem, bool withBits)
{
    for (const auto& property : ids::itemLocal)
        if (const auto* value = oldItem.getPropertyPointer (property))
            newItem.setProperty (property, *value, nullptr);

    if (withBits)
        if (const auto* bits = oldItem.getPropertyPointer (ids::bps))
            newItem.setProperty (ids::bps, *bits, nullptr);

    newItem.setProperty (ids::right, intOr (oldItem, ids::right, -1), nullptr);
    newItem.setProperty (ids::left, intOr (oldItem, ids::left, -1), nullptr);
}

// Carries the client's own properties of the old tree's "file" Items over to the tree being read,
// each Item as soon as the reader has its attributes: the Items under the "Source" and the
// "Recorder" directory, which are the first nodes keyed "1001" and "1002" among the root and the
// two levels below it. An old Item is found by its key (the first node of that key).
class ItemKeeper
{
public:
    explicit ItemKeeper (const juce::ValueTree& oldTree) : oldIndex (indexByKey (oldTree)) {}

    void operator() (juce::ValueTree& element, const juce::ValueTree& parent, int depth)
    {
        if (parent.isValid() && (parent == source || parent == recorder) && isFileItem (element))
            if (const auto old = oldIndex.find (keyOf (element)); old != oldIndex.end())
                keepItemProperties (old->second, element, parent == recorder);

        if (depth > 2 || (source.isValid() && recorder.isValid()))
            return;

        const auto key = keyOf (element);

        if (! source.isValid() && key == sourceDirKey)
            source = element;
        else if (! recorder.isValid() && key == recorderDirKey)
            recorder = element;
    }

private:
    const std::unordered_map<juce::String, juce::ValueTree> oldIndex;
    juce::ValueTree source, recorder;
};
} // namespace

//==============================================================================
CFSDir::CFSDir()
{
    random.setSeedRandomly();

    // The weak reference's shared part is made here, before any other thread asks for it.
    (void) juce::WeakReference<CFSDir> (this);

    directoryText = xmlHeaderText;
    resetTree();
    currentTree.addListener (this);

    addActionListener (this);
    cfs.addActionListener (this);
}

CFSDir::~CFSDir()
{
    masterReference.clear();
    cfs.removeActionListener (this);
    removeActionListener (this);
    currentTree.removeListener (this);
}

void CFSDir::setSender (std::shared_ptr<Sender> newSender)
{
    cfs.setSender (newSender);

    std::shared_ptr<Sender> previous;

    {
        const juce::SpinLock::ScopedLockType sl (senderLock);
        previous = std::exchange (sender, std::move (newSender));
    }
}

std::shared_ptr<Sender> CFSDir::getSender() const
{
    const juce::SpinLock::ScopedLockType sl (senderLock);
    return sender;
}

void CFSDir::send (std::shared_ptr<msg_base> message)
{
    const auto current = getSender();

    if (current == nullptr)
        return;

    try
    {
        current->push (std::move (message));
    }
    catch (const std::exception& e)
    {
        log ("CFS, " + juce::String (e.what()));
    }
}

void CFSDir::setHostFormat (double sampleRate, int numInputs, int numOutputs)
{
    hostSampleRate = sampleRate;
    numInputChannels = numInputs;
    numOutputChannels = numOutputs;
}

void CFSDir::onMessageThread (std::function<void (CFSDir&)> work)
{
    juce::MessageManager::callAsync ([weak = juce::WeakReference<CFSDir> (this), work = std::move (work)]
    {
        if (auto* directory = weak.get())
            work (*directory);
    });
}

CFSDir::QueueSizes CFSDir::getQueueSizes() const
{
    const juce::ScopedLock sl (cfs.queues.lock);
    const auto& q = cfs.queues;
    return { (int) q.upload.size(), (int) q.load.size(), (int) q.waveform.size(),
             (int) q.download.size(), (int) q.capture.size(), (int) q.process.size() };
}

//==============================================================================
juce::ValueTree CFSDir::findIn (const juce::ValueTree& tree, const juce::Identifier& property, const juce::var& value) const
{
    if (! tree.isValid())
        return {};

    const auto matches = [&] (const juce::ValueTree& node)
    {
        const auto* found = node.getPropertyPointer (property);
        return found != nullptr && *found == value;
    };

    if (matches (tree))
        return tree;

    for (const auto& directory : tree)
    {
        if (matches (directory))
            return directory;

        for (const auto& item : directory)
            if (matches (item))
                return item;
    }

    return {};
}

juce::ValueTree CFSDir::findItem (const juce::Identifier& property, const juce::var& value, bool current) const
{
    if (current)
        return findIn (currentTree, property, value);

    // Before the first directory the received tree is invalid, and nothing is found in it.
    return findIn (receivedTree != currentTree ? receivedTree : currentTree, property, value);
}

juce::ValueTree CFSDir::getSourceDir() const
{
    return findItem ("key", sourceDirKey);
}

juce::ValueTree CFSDir::getRecorderDir() const
{
    return findItem ("key", recorderDirKey);
}

juce::ValueTree CFSDir::getLeftSlotItem() const
{
    return findItem ("left", 0);
}

void CFSDir::addTreeListener (juce::ValueTree::Listener* listener)
{
    currentTree.addListener (listener);
}

void CFSDir::removeTreeListener (juce::ValueTree::Listener* listener)
{
    currentTree.removeListener (listener);
}

bool CFSDir::isQueuedForUpload (const juce::String& key) const
{
    const juce::ScopedLock sl (cfs.queues.lock);
    const auto& q = cfs.queues;

    return std::any_of (q.upload.begin(), q.upload.end(), [&] (const auto& e) { return e.key == key; })
        || std::any_of (q.capture.begin(), q.capture.end(), [&] (const auto& e) { return e.key == key; })
        || std::any_of (q.process.begin(), q.process.end(), [&] (const auto& e) { return e.key == key; });
}

bool CFSDir::isQueuedForCapture (const juce::String& key) const
{
    const juce::ScopedLock sl (cfs.queues.lock);
    const auto& q = cfs.queues;
    return std::any_of (q.capture.begin(), q.capture.end(), [&] (const auto& e) { return e.key == key; });
}

// A key for an Item made here before the server knows it: drawn again while the tree or a queue
// already holds it.
juce::String CFSDir::drawKey()
{
    for (;;)
    {
        const auto key = juce::String (random.nextInt (99999999));

        if (! findItemByKey (key).isValid() && ! cfs.queues.holdsKey (key))
            return key;
    }
}

int CFSDir::getLeftLengthMs() const
{
    return lengthMsOf (getLeftSlotItem());
}

//==============================================================================
void CFSDir::setCurrentTree (juce::ValueTree tree)
{
    // The listeners of the member follow it to the new tree (a redirect).
    currentTree = std::move (tree);
}

void CFSDir::resetTree()
{
    juce::ValueTree root ("Item");
    root.setProperty ("name", rootName, nullptr);
    root.setProperty ("type", "root", nullptr);
    root.setProperty ("key", rootKey, nullptr);
    root.appendChild (makeDirectory ("Source", sourceDirKey), nullptr);
    root.appendChild (makeDirectory ("Recorder", recorderDirKey), nullptr);
    setCurrentTree (root);
}

juce::String CFSDir::getDirectoryText() const
{
    const juce::ScopedLock sl (textLock);
    return directoryText;
}

void CFSDir::handleDisplayInfo (const msg_cfs_display_info& message)
{
    log ("CFS, Received Directory Update");

    // A directory of more Items than any real store holds is refused whole, before anything is
    // built from it: the tree stays as it was.
    const auto& bytes = message.directory();

    if (countElements (bytes) > maxDirectoryItems)
    {
        log ("Offline, CFS directory refused: more than " + juce::String (maxDirectoryItems) + " Items");
        return;
    }

    {
        // Text that is not UTF-8 is never read as anything.
        const juce::ScopedLock sl (textLock);
        directoryText = juce::CharPointer_UTF8::isValidString (bytes.data(), (int) bytes.size()) ? fromUtf8 (bytes)
                                                                                               : juce::String();
    }

    sendActionMessage ("refresh directory");
}

void CFSDir::applyDisplayInfo()
{
    log ("Offline, CFS update new DISPLAY_INFO");

    // The server's text goes through the one safe reader: a hostile directory is refused whole,
    // and the tree stays as it was. Each Item takes what the client keeps of it as it is read.
    ItemKeeper keeper (currentTree);
    auto rebuilt = readValueTreeSafely (getDirectoryText(), "file-store directory", {}, std::ref (keeper));

    if (! rebuilt.isValid())
    {
        log ("Offline, CFS directory refused: not a readable XML document");
        return;
    }

    // The tree is used only through its root and its two directories: a directory without them
    // is of no use.
    if (! findIn (rebuilt, "key", sourceDirKey).isValid() || ! findIn (rebuilt, "key", recorderDirKey).isValid())
    {
        log ("Offline, CFS directory refused: no Source or Recorder directory");
        return;
    }

    receivedTree = rebuilt;
    keepLocalProperties (currentTree, rebuilt);
    setCurrentTree (rebuilt);   // the redirect reads the left slot's file again
    remarkQueuedItems();
}

void CFSDir::keepLocalProperties (const juce::ValueTree& oldTree, juce::ValueTree& newTree)
{
    // The Items took theirs as they were read (ItemKeeper); here the directories take theirs.
    auto newSource = findIn (newTree, ids::key, sourceDirKey);
    auto newRecorder = findIn (newTree, ids::key, recorderDirKey);
    const auto oldSource = findIn (oldTree, ids::key, sourceDirKey);
    const auto oldRecorder = findIn (oldTree, ids::key, recorderDirKey);

    for (const auto& property : ids::sourceLocal)
        if (const auto* value = oldSource.getPropertyPointer (property))
            newSource.setProperty (property, *value, nullptr);

    if (! oldSource.hasProperty (ids::processingActive))
        newSource.setProperty (ids::processingActive, "no", nullptr);

    if (const auto* selected = oldRecorder.getPropertyPointer (ids::selectedBounce))
        newRecorder.setProperty (ids::selectedBounce, *selected, nullptr);

    // Source Items that only the client knows (an upload or a capture under way) stay; a file the
    // server no longer lists is gone.
    if (! newSource.isValid())
        return;

    std::vector<juce::ValueTree> waiting;

    for (const auto& child : oldSource)
        if (isFileItem (child) && isQueuedForUpload (keyOf (child)))
            waiting.push_back (child);

    if (waiting.empty())
        return;

    const auto newIndex = indexByKey (newTree);

    for (const auto& child : waiting)
        if (newIndex.find (keyOf (child)) == newIndex.end())
            newSource.appendChild (child.createCopy(), nullptr);
}

void CFSDir::remarkQueuedItems()
{
    log ("Offline, CFS rebuilding local VT dir");

    // The queues are copied and the lock let go before the tree changes: its listeners may call
    // back into the file store.
    std::deque<UploadEntry> uploads;
    std::deque<LoadEntry> loads;
    std::deque<ProcessEntry> processes;
    std::deque<DownloadEntry> downloads;
    std::deque<CaptureEntry> captures;

    {
        const juce::ScopedLock sl (cfs.queues.lock);
        uploads = cfs.queues.upload;
        loads = cfs.queues.load;
        processes = cfs.queues.process;
        downloads = cfs.queues.download;
        captures = cfs.queues.capture;
    }

    struct
    {
        std::deque<UploadEntry>& upload;
        std::deque<LoadEntry>& load;
        std::deque<ProcessEntry>& process;
        std::deque<DownloadEntry>& download;
        std::deque<CaptureEntry>& capture;
    } q { uploads, loads, processes, downloads, captures };

    // The head's audio has all gone out once the machine waits for the server to take the file.
    const auto uploadState = cfs.getFileUploadState();
    const bool headSent = uploadState == CFS::FileUploadState::CAPTURING || uploadState == CFS::FileUploadState::WRITING;

    for (size_t i = 0; i < q.upload.size(); ++i)
    {
        const auto& entry = q.upload[i];

        // A file the server lists already (announced, not yet written) still shows its upload.
        if (auto listed = findItemByKey (entry.key); listed.isValid())
        {
            if (listed["state"].toString().isEmpty())
                listed.setProperty ("state", i > 0 ? "upload queued" : headSent ? "upload calculating" : "upload", nullptr);

            continue;
        }

        juce::ValueTree item ("Item");
        item.setProperty ("type", "file", nullptr);
        item.setProperty ("state", i == 0 ? "upload" : "upload queued", nullptr);
        item.setProperty ("name", entry.fileName.length() < 4 ? entry.fileName : entry.fileName.dropLastCharacters (4), nullptr);
        item.setProperty ("date", entry.date, nullptr);
        item.setProperty ("hash", (int) entry.hash, nullptr);
        item.setProperty ("samples", entry.samples, nullptr);
        item.setProperty ("extension", entry.fileName.getLastCharacters (3), nullptr);
        item.setProperty ("key", entry.key, nullptr);
        item.setProperty ("channels", entry.channels, nullptr);

        if (auto parent = findItemByKey (entry.parentKey); parent.isValid())
            parent.appendChild (item, nullptr);
    }

    for (size_t i = 0; i < q.load.size(); ++i)
        findItemByKey (q.load[i].key).setProperty ("state", i == 0 ? "loading" : "load queued", nullptr);

    for (size_t i = 0; i < q.process.size(); ++i)
    {
        const auto& entry = q.process[i];

        if (findItemByKey (entry.key).isValid())
            continue;

        juce::ValueTree item ("Item");
        item.setProperty ("type", "file", nullptr);
        item.setProperty ("state", i == 0 ? "processing" : "process queue", nullptr);
        item.setProperty ("name", entry.name, nullptr);
        item.setProperty ("extension", "wav", nullptr);
        item.setProperty ("key", entry.key, nullptr);
        item.setProperty ("channels", entry.channels, nullptr);

        if (auto recorder = getRecorderDir(); recorder.isValid())
            recorder.appendChild (item, nullptr);
    }

    for (size_t i = 0; i < q.download.size(); ++i)
    {
        auto item = findItemByKey (q.download[i].key);
        log ("Offline, CFS rebuild dir for download i: " + juce::String ((int) i) + " name " + item["name"].toString());

        if (i == 0)
            log ("Offline, CFS  Rebuilding the Download VT");

        item.setProperty ("state", i == 0 ? "download" : "download queued", nullptr);
    }

    if (! q.capture.empty() && ! findItemByKey (q.capture.front().key).isValid())
    {
        const auto& entry = q.capture.front();

        juce::ValueTree item ("Item");
        item.setProperty ("type", "file", nullptr);
        item.setProperty ("state", "capture", nullptr);
        item.setProperty ("name", entry.name, nullptr);
        item.setProperty ("date", entry.date, nullptr);
        item.setProperty ("samples", 0, nullptr);
        item.setProperty ("extension", "wav", nullptr);
        item.setProperty ("key", entry.key, nullptr);
        item.setProperty ("channels", entry.channels, nullptr);

        if (auto source = getSourceDir(); source.isValid())
            source.appendChild (item, nullptr);
    }
}

juce::String CFSDir::getDirectoryXml() const
{
    juce::ValueTree copy;

    {
        // The tree belongs to the message thread: it is only copied while that thread waits.
        const juce::MessageManagerLock mml (juce::Thread::getCurrentThread());

        if (! mml.lockWasGained())
            return {};

        copy = currentTree.createCopy();
    }

    if (! copy.isValid())
        return {};

    for (auto directory : copy)
    {
        for (auto* peak : peakProperties)
            directory.removeProperty (peak, nullptr);

        for (auto item : directory)
            for (auto* peak : peakProperties)
                item.removeProperty (peak, nullptr);
    }

    if (auto xml = copy.createXml())
        return xml->toString();   // the XML declaration, lines wrapped at 60, "\r\n" line ends

    return {};
}

//==============================================================================
void CFSDir::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == juce::Identifier ("left") || property == juce::Identifier ("sample_rate")
        || property == juce::Identifier ("sample_pos") || property == juce::Identifier ("samples"))
        refreshLeftSlot();
}

void CFSDir::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) { refreshLeftSlot(); }
void CFSDir::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) { refreshLeftSlot(); }
void CFSDir::valueTreeRedirected (juce::ValueTree&) { refreshLeftSlot(); }
