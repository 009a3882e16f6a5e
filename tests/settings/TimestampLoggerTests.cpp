/*
 * Checks the log's line format and how lines travel from the logger through its buffer to the
 * file. Lines wait in memory until a periodic flush, a full buffer, a change of file or the
 * logger's end writes them out, and tests that rely on the flush pump messages to let it run.
 * Files are read back through textsOf, which checks each line's stamp and ending and returns the
 * bare texts for comparison.
 */
#include "core/TimestampLogger.h"
#include "tests/settings/SettingsFixture.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

using tessivox::test::pumpMessages;
using tessivox::test::pumpUntil;
using tessivox::test::UniqueTempFolder;

TEST (TimestampLoggerFormat, StampsDayHourMinuteSecondAndMillisecondsInLocalTime)
{
    struct Case
    {
        int year, month, day, hours, minutes, seconds, millis;
        const char* expected;
    };

    // The month counts from 0, so the first case is 3 January. The stamp starts with the day and
    // has no month or year; fields are padded with zeros, so 8 milliseconds become ".008".
    const Case cases[] = {
        { 2026, 0, 3, 9, 5, 7, 8, "[03:09:05:07.008] session created\r\n" },
        { 2025, 11, 31, 23, 59, 59, 999, "[31:23:59:59.999] session created\r\n" },
        { 2024, 1, 29, 0, 0, 0, 0, "[29:00:00:00.000] session created\r\n" },
    };

    for (const auto& c : cases)
    {
        const juce::Time local (c.year, c.month, c.day, c.hours, c.minutes, c.seconds, c.millis, true);
        EXPECT_EQ (TimestampLogger::formatLine (local, " session created"), c.expected);
    }

    // The text follows the stamp unchanged, whatever it holds.
    const juce::Time local (2026, 0, 3, 9, 5, 7, 8, true);
    // The "%d" must come out as it went in: the text is not used as a format. The accented letters
    // check that UTF-8 text is kept.
    EXPECT_EQ (TimestampLogger::formatLine (local, juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9 %d")),
               juce::String::fromUTF8 ("[03:09:05:07.008]\xc3\xa9t\xc3\xa9 %d\r\n"));
}

namespace
{
// The lines of a log file, each checked for the stamp and the CR LF end.
juce::StringArray textsOf (const juce::String& content)
{
    juce::StringArray texts;
    // Static, so the expression is compiled once and not for each call. The group takes everything
    // after the stamp, including the leading space the messages carry.
    static const std::regex line (R"(^\[\d\d:\d\d:\d\d:\d\d\.\d\d\d\](.*)$)");

    for (const auto& piece : juce::StringArray::fromTokens (content, "\n", {}))
    {
        // The piece after the last line feed is empty and is no line.
        if (piece.isEmpty())
            continue;

        EXPECT_TRUE (piece.endsWithChar ('\r')) << piece;
        std::smatch match;
        // The pieces were split at the line feed, so the carriage return is still there and must
        // go before the match.
        const auto text = piece.trimCharactersAtEnd ("\r").toStdString();
        EXPECT_TRUE (std::regex_match (text, match, line)) << text;
        texts.add (juce::String (match[1].str()));
    }

    // A last line cut off before its end would be caught here.
    EXPECT_TRUE (content.isEmpty() || content.endsWith ("\r\n"));
    return texts;
}

juce::StringArray textsOf (const juce::File& file)
{
    return textsOf (file.loadFileAsString());
}

// Lets the tests write lines without installing the logger process-wide.
struct TestLogger : TimestampLogger
{
    using TimestampLogger::TimestampLogger;
    using TimestampLogger::logMessage;
};
} // namespace

TEST (TimestampLoggerFile, LinesReachTheFileAtTheFlushAndWhenTheBufferFills)
{
    const UniqueTempFolder temp;
    const auto file = temp / "log.txt";
    TestLogger logger (file);
    juce::Logger::setCurrentLogger (&logger);
    // Declared after the logger and so run before the logger is destroyed; otherwise the process
    // would keep a pointer to a dead logger.
    const juce::ScopeGuard uninstall { [] { juce::Logger::setCurrentLogger (nullptr); } };

    juce::Logger::writeToLog (" first");
    EXPECT_EQ (file.getSize(), 0) << "held in the buffer until the next flush";

    // Messages must be pumped for the flush to run; three periods leave room for a slow machine.
    EXPECT_TRUE (pumpUntil ([&] { return file.getSize() > 0; }, 3 * TimestampLogger::flushPeriodMs));
    EXPECT_EQ (textsOf (file), juce::StringArray (" first"));

    // More than the buffer holds reaches the file without waiting for the timer.
    const auto longText = " " + juce::String::repeatedString ("x", 1000);

    for (int i = 0; i < 20; ++i)
        juce::Logger::writeToLog (longText);

    EXPECT_GT (file.getSize(), 0) << "written without waiting for the timer";
    // The 20 texts alone are 20 * 1001 = 20020 characters, and with 17 for the stamp and 2 for the
    // line end they come to 20400 bytes. A smaller file means that the last lines are still in
    // memory.
    EXPECT_LT (file.getSize(), (juce::int64) (20 * longText.length())) << "the rest waits in the buffer";
}

TEST (TimestampLoggerFile, SwitchingOffStopsWritingAndSwitchingOnAppends)
{
    const UniqueTempFolder temp;
    const auto file = temp / "log.txt";
    ASSERT_TRUE (file.replaceWithText ("earlier run\r\n"));

    TestLogger logger; // no file: nothing is opened or created
    logger.logMessage (" dropped while no file is open");
    EXPECT_FALSE (logger.isWriting());

    logger.openFile (file);
    EXPECT_TRUE (logger.isWriting());
    logger.logMessage (" one");
    logger.closeFile();
    EXPECT_FALSE (logger.isWriting());
    logger.logMessage (" dropped while off");
    logger.openFile (file);
    logger.logMessage (" two");
    // " two" may still be in the buffer at this point, so re-opening must write it out first and
    // then append, or it would be lost or out of order.
    logger.openFile (file); // the same file again: re-opened, nothing lost
    logger.logMessage (" three");
    logger.closeFile();

    const auto content = file.loadFileAsString();
    EXPECT_TRUE (content.startsWith ("earlier run\r\n"));
    // The earlier line has no stamp and would fail the checks in textsOf, so it is cut off first.
    EXPECT_EQ (textsOf (content.fromFirstOccurrenceOf ("earlier run\r\n", false, false)),
               juce::StringArray ({ " one", " two", " three" }));
}

TEST (TimestampLoggerFile, ChangingTheFileMovesLaterLines)
{
    const UniqueTempFolder temp;
    TestLogger logger (temp / "a.txt");

    logger.logMessage (" to a");
    // The line for a.txt may still be buffered when the file changes; it must go to the old file
    // and not follow the logger to b.txt.
    logger.openFile (temp / "b.txt");
    logger.logMessage (" to b");
    logger.closeFile();

    EXPECT_EQ (textsOf (temp / "a.txt"), juce::StringArray (" to a"));
    EXPECT_EQ (textsOf (temp / "b.txt"), juce::StringArray (" to b"));
}

TEST (TimestampLoggerFile, AFileThatCannotBeOpenedDropsLines)
{
    const UniqueTempFolder temp;
    const auto file = temp / "no such folder/log.txt";
    TestLogger logger (file);

    logger.logMessage (" lost");
    EXPECT_FALSE (logger.isWriting());
    // Waits for two flush periods, so that a flush with no open file has had its chance to run; it
    // must create neither the file nor its folder.
    pumpMessages (2 * TimestampLogger::flushPeriodMs);
    EXPECT_FALSE (file.exists());
    EXPECT_FALSE (file.getParentDirectory().exists());
}

TEST (TimestampLoggerFile, LinesFromManyThreadsStayWhole)
{
    const UniqueTempFolder temp;
    const auto file = temp / "log.txt";
    constexpr int threads = 8, linesPerThread = 2000;

    {
        TestLogger logger (file);
        std::vector<std::thread> writers;

        for (int t = 0; t < threads; ++t)
            writers.emplace_back ([&logger, t]
                                  {
                                      for (int i = 0; i < linesPerThread; ++i)
                                          logger.logMessage (" thread " + juce::String (t) + " line " + juce::String (i));
                                  });

        // The threads use the logger by reference, so they must all be joined before the block
        // ends and destroys it.
        for (auto& w : writers)
            w.join();
    } // destroying the logger writes out the rest

    const auto texts = textsOf (file);
    ASSERT_EQ (texts.size(), threads * linesPerThread);

    // Each thread's lines arrive whole and in its own order.
    std::vector<int> next (threads, 0);

    for (const auto& text : texts)
    {
        const auto t = text.fromFirstOccurrenceOf ("thread ", false, false).getIntValue();
        // Checked before t is used as an index, since a damaged line could hold any number.
        ASSERT_TRUE (t >= 0 && t < threads) << text;
        // The counter for the thread gives the line number due next and then moves on, so a line
        // that is lost, repeated or out of order fails here. With the total of 8 * 2000 = 16000
        // checked above, every line is accounted for.
        EXPECT_EQ (text, " thread " + juce::String (t) + " line " + juce::String (next[(size_t) t]++));
    }
}
