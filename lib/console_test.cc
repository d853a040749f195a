/*
 * Checks the console byte by byte with a scripted source and a recording sink in place of real
 * descriptors: what a read takes from the stream, how often the source is asked, and how output is
 * grouped into hand-overs. Most tests build a ConsoleInput or ConsoleOutput directly on such a
 * fake; the last one attaches a pair and goes through the free functions. ioErrorCode is shared by
 * the whole process and mutes both directions once set, so it is cleared before each test and
 * again in the loops whose cases may set it. The number of reads matters as much as the values,
 * because at a keyboard one read too many leaves the user waiting.
 */
#include "lib/console.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "lib/io_error.h"
#include "tests/support/bytes.h"
#include "tests/support/fake_console.h"

namespace samples {
namespace {

using samples_test::hexBytes;

using samples_test::ChunkSource;
using samples_test::RecordingSink;

class ConsoleTest : public testing::Test {
 protected:
  // An error left by an earlier test would mute the console and turn every read into 0.
  void SetUp() override { resetIoError(); }
  // A test attaches its own local objects, which are gone by now, so the global pointers must not
  // keep their addresses.
  void TearDown() override { attachConsole(nullptr, nullptr); }
};

using ConsoleInputTest = ConsoleTest;
using ConsoleOutputTest = ConsoleTest;

TEST_F(ConsoleInputTest, IntegerReads) {
  struct Case {
    std::vector<std::string> chunks;
    std::vector<std::int32_t> values;  // one read each
    std::int16_t ioError;
  };
  // The literals are split after \x7f and \xE9 because a hex escape would swallow the digits that
  // follow. In "12abc 7" the whole token is refused, and the second read returns 0 at once since
  // the error is already set. A trailing 0 in the values is a further read after the input has
  // ended or the mark was met.
  const Case Cases[] = {
      {{"   42\r\n"}, {42}, 0},
      {{"\r\n", "  \t \r\n", "7\r\n"}, {7}, 0},  // empty and blank lines: go on waiting
      {{"12 34\r\n"}, {12, 34}, 0},
      {{"12\n34\n"}, {12, 34}, 0},         // LF-only lines
      {{"1", "2\r\n"}, {12}, 0},           // a token across two refills is one
      {{"5"}, {5, 0}, 0},                  // the end of the input ends a token
      {{""}, {0, 0}, 0},                   // the end of the input: 0, no error
      {{"\x1a\r\n", "5\r\n"}, {0, 0}, 0},  // Ctrl-Z is never consumed
      {{"3\x1a"}, {3, 0}, 0},
      {{"$1F -$1 -2147483648\r\n"}, {31, -1, INT32_MIN}, 0},
      {{"\x01\x1f\x7f"
        "8\r\n"},
       {0},
       IoBadNumber},                 // 127 is a token byte
      {{"\x01\x1f 8\r\n"}, {8}, 0},  // control bytes are separators
      {{"\xE9"
        "12\r\n"},
       {0},
       IoBadNumber},  // bytes above 127 are token bytes
      {{"2147483648\r\n"}, {0}, IoBadNumber},
      {{"12abc 7\r\n"}, {0, 0}, IoBadNumber},  // muted: the 7 is never read
      {{"1.5\r\n"}, {0}, IoBadNumber},
      // 40 zeros and a 7: 32 bytes make the first token, the rest the next.
      {{std::string(40, '0') + "7\r\n"}, {0, 7}, 0},
      {{std::string(100, '\n') + "9\n"}, {9}, 0},  // 100 line ends fit the buffer
  };
  for (const Case& c : Cases) {
    resetIoError();
    ChunkSource source(c.chunks);
    ConsoleInput in(source);
    std::vector<std::int32_t> got;
    for (std::size_t k = 0; k < c.values.size(); ++k) got.push_back(in.readInteger());
    // Shown in hex, since many of the inputs hold control bytes that a failure message would not
    // show.
    const std::string shown = hexBytes(c.chunks[0]);
    EXPECT_EQ(c.values, got) << shown;
    EXPECT_EQ(c.ioError, ioErrorCode) << shown;
  }
}

TEST_F(ConsoleInputTest, RealReads) {
  struct Case {
    std::string input;
    std::vector<Extended> values;
    std::int16_t ioError;
  };
  const Extended Thousand(1000);
  // A decimal comma is refused. 1E4999 lies beyond the largest Extended, about 1.19E4932, and is
  // refused as well instead of becoming an infinity.
  const Case Cases[] = {
      {"-.5\r\n", {Extended(-1) / Extended(2)}, 0},
      {"1e3 1E+03\r\n", {Thousand, Thousand}, 0},
      {"1,5\r\n", {Extended(0)}, IoBadNumber},
      {"1E4999\r\n", {Extended(0)}, IoBadNumber},
      // 64 bytes make a real's token; the next read takes the 15 after them.
      {std::string(64, '0') + "15\r\n", {Extended(0), Extended(15)}, 0},
      {"\x1a", {Extended(0)}, 0},
  };
  for (const Case& c : Cases) {
    resetIoError();
    ChunkSource source({c.input});
    ConsoleInput in(source);
    for (const Extended& v : c.values) EXPECT_TRUE(v == in.readReal()) << hexBytes(c.input);
    EXPECT_EQ(c.ioError, ioErrorCode) << hexBytes(c.input);
  }
}

// The message quotes the token alone, without the line end that follows it.
TEST_F(ConsoleInputTest, BadTokenIsNamedInTheFailureText) {
  ChunkSource source({"abc\r\n"});
  ConsoleInput in(source);
  EXPECT_EQ(0, in.readInteger());
  EXPECT_EQ(IoBadNumber, firstIoError());
  EXPECT_STREQ("typed answer \"abc\" is not a number", firstIoErrorText());
}

// A read that finds no token because the input ended (or byte 26 came) says so, for the
// generators' dialogue; a token that the end of the input ends, or a failed refill,
// does not.
TEST_F(ConsoleInputTest, EndMetIsNotedOnlyWhenNoAnswerCame) {
  struct Case {
    std::vector<std::string> chunks;
    // What the source reports once its chunks are used up: 0 for a plain end of the input,
    // otherwise a failed read with this errno.
    int failErrno;
    bool endMet;
  };
  // In the EIO case the reader also sees no byte, but ioErrorCode is set by then, and that is what
  // keeps endMet false.
  const Case cases[] = {
      {{}, 0, true},      {{"\x1a"}, 0, true}, {{"  \r\n\r\n"}, 0, true},
      {{"42"}, 0, false}, {{}, EIO, false},
  };
  for (const Case& c : cases) {
    resetIoError();
    ChunkSource source(c.chunks, c.failErrno);
    ConsoleInput in(source);
    in.readInteger();
    EXPECT_EQ(c.endMet, in.endMet()) << c.chunks.size() << " " << c.failErrno;
  }
}

// The first two lie one step outside the 32-bit range. $100000000 is 2^32, which needs 33 bits.
TEST_F(ConsoleInputTest, IntegerOutOfRangeIsNamedSo) {
  for (const char* typed : {"2147483648", "-2147483649", "99999999999", "$100000000"}) {
    resetIoError();
    ChunkSource source({std::string(typed) + "\r\n"});
    ConsoleInput in(source);
    EXPECT_EQ(0, in.readInteger());
    EXPECT_EQ(IoBadNumber, ioErrorCode);
    EXPECT_EQ(std::string("typed answer \"") + typed +
                  "\" is out of range: a whole number from -2147483648 to 2147483647",
              firstIoErrorText());
  }
}

TEST_F(ConsoleInputTest, MutedConsoleReadsNothing) {
  ChunkSource source({"5\r\n"});
  ConsoleInput in(source);
  setIoError(IoFileNotFound, "sample file \"h\": file not found");
  EXPECT_EQ(0, in.readInteger());
  EXPECT_TRUE(Extended(0) == in.readReal());
  in.skipLine();
  // Not even the buffer was filled: each operation looks at ioErrorCode before it touches the
  // source.
  EXPECT_EQ(0, source.reads);
}

TEST_F(ConsoleInputTest, FailedRefillSetsTheSystemsNumber) {
  ChunkSource source({"4\r\n"}, EIO);
  ConsoleInput in(source);
  EXPECT_EQ(4, in.readInteger());
  // The CR LF after the 4 is already in the buffer, so this asks for nothing and the failure waits
  // for the next read.
  in.skipLine();
  EXPECT_EQ(0, ioErrorCode);
  EXPECT_EQ(0, in.readInteger());
  EXPECT_EQ(ioCodeFromErrno(EIO), ioErrorCode);
  EXPECT_STREQ("standard input: read failed: Input/output error", firstIoErrorText());
}

TEST_F(ConsoleInputTest, RefillsAskForAtMostHalfTheBuffer) {
  ChunkSource source({std::string(200, 'x')});
  ConsoleInput in(source);
  in.skipLine();
  // In the worst case 64 raw bytes are all LF and become 128, exactly the size of the buffer.
  EXPECT_LE(source.largestAsk, 64u);  // room for every LF to become CR LF
}

TEST_F(ConsoleInputTest, SkipLineAfterAReadTakesItsLineEndWithoutWaiting) {
  ChunkSource source({"5 and more\r\n", "typed and discarded\r\n", "6\r\n"});
  ConsoleInput in(source);
  // The token ends at the space, which stays in the buffer with the rest of the line. The skipLine
  // that follows drops " and more" and the CR LF without a second read.
  EXPECT_EQ(5, in.readInteger());
  in.skipLine();
  EXPECT_EQ(1, source.reads);
  in.skipLine();  // the wait for Enter: a new line
  EXPECT_EQ(2, source.reads);
  EXPECT_EQ(6, in.readInteger());
  EXPECT_EQ(0, ioErrorCode);
}

TEST_F(ConsoleInputTest, SkipLineLooksPastACrThatEndsTheBuffer) {
  // The CR LF of "a" split between refills is one line end, so the second skipLine
  // takes "b"'s line and the read sees 7.
  ChunkSource source({"a\r", "\n", "b\r\n", "7\r\n"});
  ConsoleInput in(source);
  in.skipLine();
  // The CR was the last byte in the buffer, so the first skipLine had to read again to see whether
  // an LF follows.
  EXPECT_EQ(2, source.reads);
  in.skipLine();
  EXPECT_EQ(7, in.readInteger());
  EXPECT_EQ(0, ioErrorCode);
}

// A CR alone ends a line too. The refill brings the 8, which is looked at but not taken, so the
// number read still finds it.
TEST_F(ConsoleInputTest, SkipLineWithoutLfAfterTheCr) {
  ChunkSource source({"a\r", "8\r\n"});
  ConsoleInput in(source);
  in.skipLine();
  EXPECT_EQ(8, in.readInteger());
}

// Each LF is stored as CR LF. The first skipLine therefore finds the whole line end of "7" in the
// buffer and needs no read, and the second takes the line of "x".
TEST_F(ConsoleInputTest, SkipLineOnLfOnlyLines) {
  ChunkSource source({"7\n", "x\n", "8\n"});
  ConsoleInput in(source);
  EXPECT_EQ(7, in.readInteger());
  in.skipLine();
  EXPECT_EQ(1, source.reads);
  in.skipLine();
  EXPECT_EQ(8, in.readInteger());
}

// The mark is seen but not taken, so the second skipLine and the number read both stop at the same
// buffered byte.
TEST_F(ConsoleInputTest, SkipLineStopsInFrontOfCtrlZ) {
  ChunkSource source({"ab\x1a\r\n", "5\r\n"});
  ConsoleInput in(source);
  in.skipLine();
  in.skipLine();
  EXPECT_EQ(0, in.readInteger());
  EXPECT_EQ(1, source.reads);  // never waits again
  EXPECT_EQ(0, ioErrorCode);
}

// The first call meets the end and the input remembers it, so the later calls return without
// asking the source again.
TEST_F(ConsoleInputTest, SkipLineReturnsAtTheEndOfInput) {
  ChunkSource source({"no line end"});
  ConsoleInput in(source);
  in.skipLine();
  in.skipLine();
  EXPECT_EQ(0, in.readInteger());
  EXPECT_EQ(0, ioErrorCode);
}

TEST_F(ConsoleOutputTest, BytesOfEachWrite) {
  struct Case {
    void (*write)(ConsoleOutput&);
    std::string bytes;
  };
  // The width is a minimum: "abc" at 5 gets two spaces in front, at 2 it is written in full. The
  // real has 22 characters, so width 23 adds one space.
  const Case Cases[] = {
      {[](ConsoleOutput& o) { o.writeText("abc", 5); }, "  abc"},
      {[](ConsoleOutput& o) { o.writeText("abc", 2); }, "abc"},
      {[](ConsoleOutput& o) { o.writeText("abc", 0); }, "abc"},
      {[](ConsoleOutput& o) { o.writeText("\x80\xE9", 0); }, "\x80\xE9"},
      {[](ConsoleOutput& o) { o.endLine(); }, "\r\n"},
      {[](ConsoleOutput& o) { o.writeInteger(-12, 0); }, "-12"},
      {[](ConsoleOutput& o) { o.writeInteger(7, 4); }, "   7"},
      {[](ConsoleOutput& o) { o.writeReal(Extended(1), 23); }, " 1.00000000000000E+0000"},
      {[](ConsoleOutput& o) {
         o.writeText("N=", 0);
         o.writeInteger(500, 0);
         o.endLine();
       },
       "N=500\r\n"},  // nothing between the items of a step
  };
  for (const Case& c : Cases) {
    RecordingSink sink;
    ConsoleOutput out(sink, false);
    c.write(out);
    // These sinks are not devices, and the short outputs stay buffered until this call.
    out.flushAtEnd();
    EXPECT_EQ(hexBytes(c.bytes), hexBytes(sink.bytes));
  }
}

TEST_F(ConsoleOutputTest, NotADeviceHandsOverOnlyFullBuffersAndTheEnd) {
  RecordingSink sink;
  ConsoleOutput out(sink, false);
  // The 128th byte fills the buffer and hands it over at once. Two bytes remain, and flushOutput
  // leaves them there because this is not a device.
  out.writeText(std::string(130, 'x'), 0);
  out.flushOutput();
  ASSERT_EQ(1u, sink.handOvers.size());
  EXPECT_EQ(128u, sink.handOvers[0].size());
  out.endLine();
  out.flushOutput();
  EXPECT_EQ(1u, sink.handOvers.size());
  out.flushAtEnd();
  ASSERT_EQ(2u, sink.handOvers.size());
  EXPECT_EQ("xx\r\n", sink.handOvers[1]);
}

TEST_F(ConsoleOutputTest, ADeviceGetsEachWriteStep) {
  RecordingSink sink;
  ConsoleOutput out(sink, true);
  out.writeText("ab", 0);
  out.flushOutput();
  out.flushOutput();  // an empty step hands over nothing
  out.writeText("cd", 0);
  out.endLine();
  out.flushOutput();
  // Comparing the list of hand-overs, and not just the joined bytes, shows where one write step
  // ends and the next begins.
  EXPECT_EQ((std::vector<std::string>{"ab", "cd\r\n"}), sink.handOvers);
}

TEST_F(ConsoleOutputTest, ShortWriteToAFileMutesWith101) {
  RecordingSink sink;
  sink.limit = 100;
  ConsoleOutput out(sink, false);
  // Exactly a full buffer, so the hand-over and its error come inside writeText, before any flush.
  out.writeText(std::string(128, 'x'), 0);
  EXPECT_EQ(IoShortWrite, ioErrorCode);
  EXPECT_STREQ("standard output: only 100 of 128 bytes written", firstIoErrorText());
  out.writeText("more", 0);
  out.flushAtEnd();
  // The 28 bytes that were not taken are not tried again: the buffer is emptied before the write,
  // and "more" was muted, so flushAtEnd finds nothing.
  EXPECT_EQ(1u, sink.handOvers.size());
}

TEST_F(ConsoleOutputTest, ShortWriteToADeviceIsIgnored) {
  RecordingSink sink;
  sink.limit = 1;
  ConsoleOutput out(sink, true);
  out.writeText("ab", 0);
  out.flushOutput();
  out.writeText("cd", 0);
  out.flushOutput();
  EXPECT_EQ(0, ioErrorCode);
  // Each step loses its second byte, and the next one starts from an empty buffer.
  EXPECT_EQ("ac", sink.bytes);
}

TEST_F(ConsoleOutputTest, FailedWriteTakesTheSystemsNumberAndSaysWhat) {
  RecordingSink sink;
  sink.failErrno = EPIPE;
  ConsoleOutput out(sink, false);
  out.writeText("lost", 0);
  // Four bytes do not fill the buffer, so the sink is first called here, and this is where the
  // failure appears.
  out.flushAtEnd();
  EXPECT_EQ(ioCodeFromErrno(EPIPE), ioErrorCode);
  EXPECT_STREQ("standard output: write failed: Broken pipe", firstIoErrorText());
}

TEST_F(ConsoleOutputTest, MutedWritesWriteNothing) {
  for (bool device : {false, true}) {
    resetIoError();
    RecordingSink sink;
    ConsoleOutput out(sink, device);
    out.writeText("before", 0);
    // "before" is still in the buffer at this point, for the device too, since no flushOutput has
    // followed it.
    setIoError(IoBadNumber, "typed answer \"x\" is not a number");
    out.writeText("after", 10);
    out.writeInteger(3, 0);
    out.writeReal(Extended(1), 23);
    out.endLine();
    out.flushOutput();
    EXPECT_TRUE(sink.handOvers.empty()) << device;
    out.flushAtEnd();  // what was given before the failure still goes out at the end
    EXPECT_EQ("before", sink.bytes) << device;
  }
}

TEST_F(ConsoleTest, TheAttachedConsoleServesTheOperations) {
  ChunkSource source({"12 34\r\n"});
  ConsoleInput in(source);
  RecordingSink sink;
  ConsoleOutput out(sink, true);
  attachConsole(&in, &out);
  EXPECT_EQ(12, readInteger());
  writeText("A=");
  // The inner read runs first, as the argument of the write, and takes the 34 that the first read
  // left in the buffer.
  writeInteger(readInteger());
  endLine();
  flushOutput();
  skipLine();
  EXPECT_EQ("A=34\r\n", sink.bytes);
}

}  // namespace
}  // namespace samples
