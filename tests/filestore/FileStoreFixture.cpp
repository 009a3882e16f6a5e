#include "tests/filestore/FileStoreFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace tessivox::test
{
// Codes are made at the file's own depth; the float is the code moved up to 24 bits and divided by
// 2^23. At 16 bits, 32767 becomes 8388352 / 8388608 and -32768 becomes -1.0. The depth may be at
// most 24, or the shift below turns negative. The noise is seeded, so the same arguments give the
// same samples.
TestAudio writeAudioFile (const juce::File& file, AudioFileType type, int bits, int channels, int length,
                          double rate, int seed)
{
    TestAudio audio;
    audio.samples.assign ((size_t) channels, std::vector<float> ((size_t) length));

    std::vector<std::vector<int>> codes ((size_t) channels, std::vector<int> ((size_t) length));
    const int top = (1 << (bits - 1)) - 1;
    juce::Random random (seed);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
        {
            // A loud tone with noise below it, reaching the extremes now and then.
            const auto tone = std::sin (0.01 * i * (c + 1) + seed);
            auto code = (int) std::lround (tone * top * 0.99) + random.nextInt (17) - 8;

            // Full scale is forced at frames 3, 1000, 1997 and so on, highest and lowest by turns:
            // 3 / 997 is 0 and gives top, 1000 / 997 is 1 and gives -top - 1.
            if (i % 997 == 3)
                code = (i / 997) % 2 == 0 ? top : -top - 1;

            // Needed at low depths: at 8 bits top is 127, the tone reaches 126 and the noise adds
            // up to 8, and 134 would not fit.
            code = juce::jlimit (-top - 1, top, code);
            codes[(size_t) c][(size_t) i] = code;
            audio.samples[(size_t) c][(size_t) i] = (float) (code << (24 - bits)) / 8388608.0f;
        }

    // A JUCE output stream opens an existing file at its end, so old content would stay in front
    // of the new header.
    file.deleteFile();
    std::unique_ptr<juce::AudioFormat> format;

    if (type == AudioFileType::wav)
        format = std::make_unique<juce::WavAudioFormat>();
    else
        format = std::make_unique<juce::AiffAudioFormat>();

    auto stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), rate, (unsigned int) channels,
                                                                             bits, {}, 0));
    EXPECT_NE (writer, nullptr);

    if (writer == nullptr)
        return audio;

    // The writer owns the stream once it exists. Until then the unique_ptr keeps it, so a failed
    // creation leaks nothing.
    stream.release();

    // The writer takes left-aligned 32-bit codes.
    std::vector<std::vector<int>> aligned = codes;
    std::vector<const int*> pointers;

    for (auto& channel : aligned)
    {
        // Shifted as unsigned, since a left shift of a negative int was undefined before C++20. At
        // 16 bits the code 1 becomes 65536.
        for (auto& v : channel)
            v = (int) ((unsigned int) v << (32 - bits));

        pointers.push_back (channel.data());
    }

    pointers.push_back (nullptr);
    // With no frames there is nothing to write and the file is just a header. The writer completes
    // that header when it is destroyed on return, so the caller finds a finished file.
    EXPECT_TRUE (length == 0 || writer->write (pointers.data(), length));
    return audio;
}

const std::vector<float>& WavContent::channel (size_t index) const
{
    // Static because a reference is returned, which must outlive the call for an index out of
    // range too.
    static const std::vector<float> none;
    return index < samples.size() ? samples[index] : none;
}

WavContent readWav (const juce::File& file)
{
    WavContent content;
    juce::WavAudioFormat format;
    auto stream = file.createInputStream();

    if (stream == nullptr)
        return content;

    // The reader takes over the stream, and `true` has JUCE delete it when the data does not read
    // as WAV.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (stream.release(), true));

    if (reader == nullptr)
        return content;

    content.read = true;
    content.sampleRate = reader->sampleRate;
    content.channels = (int) reader->numChannels;
    content.bits = (int) reader->bitsPerSample;

    const auto length = (int) reader->lengthInSamples;
    content.samples.assign ((size_t) content.channels, std::vector<float> ((size_t) length));

    if (reader->usesFloatingPointData)
    {
        std::vector<float*> pointers;

        for (auto& channel : content.samples)
            pointers.push_back (channel.data());

        reader->read (pointers.data(), content.channels, 0, length);
        return content;
    }

    std::vector<std::vector<int>> codes ((size_t) content.channels, std::vector<int> ((size_t) length));
    std::vector<int*> pointers;

    for (auto& channel : codes)
        pointers.push_back (channel.data());

    pointers.push_back (nullptr);
    reader->read (pointers.data(), content.channels, 0, length, false);

    // JUCE hands out integer samples left-aligned in 32 bits. Dropping the low 8 bits leaves the
    // 24-bit grid: a 16-bit code of 1 arrives as 65536, becomes 256 and equals writeAudioFile's 1
    // << 8.
    for (size_t c = 0; c < codes.size(); ++c)
        for (size_t i = 0; i < codes[c].size(); ++i)
            content.samples[c][i] = (float) (codes[c][i] >> 8) / 8388608.0f;

    return content;
}

juce::StringArray filesIn (const juce::File& folder)
{
    juce::StringArray names;

    // The search goes into subfolders and lists folders as well as files.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getRelativePathFrom (folder));

    // Directory iteration promises no order; the case-sensitive sort makes the list comparable.
    names.sort (false);
    return names;
}

//==============================================================================
void FileStoreTest::SetUp()
{
    RoadTest::SetUp();
}

void FileStoreTest::TearDown()
{
    // The link goes first: a processor destroyed while connected can wait for ever on its
    // watchdog timer, which restarts itself while the link is up. A loss is over once its
    // sender's thread has ended, which logs until it does: only then may the log capture go.
    if (processor != nullptr && log != nullptr)
    {
        if (session().isConnected())
        {
            // Noted before the disconnect, so a loss from earlier in the test cannot end the wait.
            const auto lost = actions.count ("server disconnected");
            session().disconnect();
            pumpUntil ([&] { return actions.count ("server disconnected") > lost; });
        }

        pumpUntil ([this]
        {
            // Completions are matched against losses over the whole test: two disconnect texts
            // need two such lines.
            int completed = 0;

            for (const auto& line : log->getLines())
                completed += line.contains ("connection lost complete") ? 1 : 0;

            return completed >= actions.count ("server disconnected");
        });

        // What the loss told the session (the machines' last action texts, delivered on the
        // message thread and handled on the "Session" thread) runs before the session goes.
        pumpUntil ([] { return false; }, 100);
        // The pump above has a condition that cannot come true, so it simply delivers messages for
        // 100 ms; what they passed to the session is drained here.
        drain (session());
    }

    // This reads the log, so it runs before the base class's teardown. The store is released after
    // that teardown.
    keepLogOfFailure();
    RoadTest::TearDown();
    store.reset();
}

void FileStoreTest::holdEveryTextUntilHeard()
{
    cfs().setBroadcastHookForTests ([] (const juce::String&)
    {
        // On the message thread a text cannot be heard before this returns.
        auto* messages = juce::MessageManager::getInstanceWithoutCreating();

        if (messages == nullptr || messages->isThisTheMessageThread())
            return;

        // Delivered in order: once this has run, so has the text's delivery.
        auto heard = std::make_shared<juce::WaitableEvent>();

        // The event is shared because the wait can time out and the lambda still run later. If the
        // post fails nothing would signal, so there is no wait.
        if (juce::MessageManager::callAsync ([heard] { heard->signal(); }))
            heard->wait (1000);
    });
}

void FileStoreTest::keepLogOfFailure()
{
    if (! HasFailure() || log == nullptr)
        return;

    // Where TESSIVOX_FAILED_TEST_LOGS points, else in the temporary folder; one file per failure.
    const auto* named = std::getenv ("TESSIVOX_FAILED_TEST_LOGS");
    // A relative path counts as unset and falls back to the temporary folder.
    const auto folder = named != nullptr && juce::File::isAbsolutePath (named)
                            ? juce::File (named)
                            : juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tessivox-failed-test-logs");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto name = juce::String (info->test_suite_name()) + "." + info->name();
    // The random part keeps apart failures of the same test within one second, as when several
    // processes run it.
    const auto file = folder.getChildFile (name + "-" + juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S")
                                           + "-" + juce::String (juce::Random::getSystemRandom().nextInt (1000000)) + ".log");

    // A log that cannot be written adds no failure of its own; the output line is just left out.
    if (folder.createDirectory() && file.replaceWithText (log->getLines().joinIntoString ("\n") + "\n"))
        std::cout << "[ log kept ] " << file.getFullPathName() << std::endl;
}

void FileStoreTest::start (FileStore::Settings storeSettings)
{
    store = std::make_unique<FileStore> (studio, storeSettings);
    makeProcessor();
    processor->prepareToPlay (48000.0, 512);
    // A failed ASSERT leaves start() but not the test that called it; the test's own checks run
    // on.
    ASSERT_TRUE (connect());
    ASSERT_TRUE (waitForRebuilds (1));
}

int FileStoreTest::countRebuilds() const
{
    // Compared as a whole line, leading space included. If the product's wording changes, the
    // waits for rebuilds time out.
    return countLogLines (" Offline, CFS update new DISPLAY_INFO");
}

int FileStoreTest::countLogLines (const juce::String& text) const
{
    int count = 0;

    for (const auto& line : log->getLines())
        if (line == text)
            ++count;

    return count;
}

bool FileStoreTest::waitForRebuilds (int count, int timeoutMs)
{
    // The count is a total for the test, so a caller waiting for one more passes the earlier count
    // plus one, as reconnect() does.
    return pumpUntil ([&] { return countRebuilds() >= count; }, timeoutMs);
}

bool FileStoreTest::sendDirectoryHolding (const std::vector<std::string>& keys, int timeoutMs)
{
    // Noted before sending, so the rebuild must be a later one. With no keys, one new rebuild is
    // enough.
    const auto rebuilds = countRebuilds();
    store->sendDirectory();

    return pumpUntil ([&]
    {
        return countRebuilds() > rebuilds
            && std::all_of (keys.begin(), keys.end(), [&] (const auto& key) { return item (juce::String (key)).isValid(); });
    }, timeoutMs);
}

bool FileStoreTest::waitForIdleQueues (int timeoutMs)
{
    // UPLOADED and DISCONNECTED count as rest too, so success here does not prove that a file
    // arrived; uploadAndLoad checks that with waitForServerFile first.
    return pumpUntil ([&]
    {
        const auto sizes = dir().getQueueSizes();
        const auto state = cfs().getFileUploadState();
        return sizes.upload == 0 && sizes.load == 0 && sizes.waveform == 0 && sizes.download == 0
            && sizes.capture == 0 && sizes.process == 0
            && (state == CFS::FileUploadState::IDLE || state == CFS::FileUploadState::UPLOADED
                || state == CFS::FileUploadState::DISCONNECTED);
    }, timeoutMs);
}

bool FileStoreTest::waitForServerFile (const std::string& key, int timeoutMs)
{
    return pumpUntil ([&] { return store->getFile (key).has_value(); }, timeoutMs);
}

juce::String FileStoreTest::uploadAndLoad (const juce::File& file)
{
    auto key = dir().addFiles (file.getFullPathName(), 0, true);

    // A file the server holds already is only loaded.
    if (key.isEmpty())
        key = dir().findItem ("name", file.getFileNameWithoutExtension())["key"].toString();
    else
        EXPECT_TRUE (waitForServerFile (key.toStdString()));

    EXPECT_TRUE (key.isNotEmpty());
    EXPECT_TRUE (waitForIdleQueues());
    // Idle queues are not the end of it: the Item must also be in the tree with its state cleared.
    EXPECT_TRUE (pumpUntil ([&] { return item (key).isValid() && stateOf (key).isEmpty(); }));
    return key;
}

std::vector<juce::String> FileStoreTest::uploadSources (const juce::String& prefix, int count, int channels,
                                                        int firstLength, int step, int firstSeed)
{
    std::vector<juce::String> keys;

    // With firstLength 1000 and step 500, three files have 1000, 1500 and 2000 frames. One is
    // finished before the next is written.
    for (int i = 0; i < count; ++i)
    {
        const auto file = files / (prefix + juce::String (i) + ".wav");
        writeAudioFile (file, AudioFileType::wav, 24, channels, firstLength + step * i, 48000.0, firstSeed + i);
        keys.push_back (uploadAndLoad (file));
    }

    return keys;
}

bool FileStoreTest::reconnect()
{
    // Both counts are taken before signIn(), since the connection and its directory may arrive as
    // soon as messages are pumped.
    const auto rebuilds = countRebuilds();
    const auto connected = actions.count ("server connected");
    session().signIn();

    return pumpUntil ([&] { return actions.count ("server connected") > connected; }, 10000)
        && waitForRebuilds (rebuilds + 1);
}
} // namespace tessivox::test
