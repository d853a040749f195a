#include "lib/sample_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "lib/io_error.h"
#include "tests/support/temp_dir.h"

namespace samples {
namespace {

using SampleFileTest = samples_test::InTempDirTest;

std::string bytesOf(std::uint8_t first, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(first + i);
  return s;
}

TEST_F(SampleFileTest, WholeRecordsCount) {
  struct Case {
    int bytes, recordSize, count;
  };
  for (const Case c :
       {Case{0, 6, 0}, Case{1200, 6, 200}, Case{1203, 6, 200}, Case{5, 6, 0}, Case{9, 2, 4}}) {
    ASSERT_TRUE(dir_.writeFile("h3", std::string(static_cast<std::size_t>(c.bytes), 'x')));
    SampleFile f;
    f.bind("h3");
    f.openForReading(c.recordSize);
    EXPECT_EQ(c.count, f.recordCount()) << c.bytes;
    f.close();
    EXPECT_EQ(0, ioErrorCode) << c.bytes;
  }
}

TEST(SampleFileTypes, OneRowPerFile) {
  struct Case {
    const char* name;
    RecordKind record;
    int recordSize;
    const char* writtenBy;
  };
  const Case Cases[] = {
      {"h", RecordKind::Real6, 6, "gen_uniform01"},    {"h1", RecordKind::Real6, 6, "gen_uniform"},
      {"h2", RecordKind::Real6, 6, "gen_exponential"}, {"h3", RecordKind::Real6, 6, "gen_normal"},
      {"b", RecordKind::Integer16, 2, "gen_discrete"},
  };
  for (const Case& c : Cases) {
    const SampleFileType* t = findSampleFileType(c.name);
    ASSERT_NE(nullptr, t) << c.name;
    EXPECT_EQ(c.name, t->name);
    EXPECT_EQ(c.record, t->record) << c.name;
    EXPECT_EQ(c.recordSize, t->recordSize) << c.name;
    EXPECT_STREQ(c.writtenBy, t->writtenBy) << c.name;
  }
  for (const char* other : {"", "h4", "H3", "h3 ", "dir/h3", "bb"})
    EXPECT_EQ(nullptr, findSampleFileType(other)) << '"' << other << '"';
}

// The typed records against the file's bytes: an integer low byte first, a Real6 as its
// six bytes; the record size comes from the table.
TEST_F(SampleFileTest, TypedRecordsAsBytes) {
  SampleFile b;
  b.bind(SampleB);
  b.create();
  for (std::int16_t v : {std::int16_t{0}, std::int16_t{4}, std::int16_t{-2}, std::int16_t{0x1234},
                         std::int16_t{-32768}})
    b.writeRecord(v);
  b.close();
  SampleFile h;
  h.bind(SampleH3);
  h.create();
  h.writeRecord(Real6{{0x81, 0, 0, 0, 0, 0x80}});  // -1
  h.close();
  EXPECT_EQ(0, ioErrorCode);
  EXPECT_EQ(std::string("\x00\x00"   // 0
                        "\x04\x00"   // 4
                        "\xFE\xFF"   // -2
                        "\x34\x12"   // 0x1234
                        "\x00\x80",  // -32768
                        10),
            dir_.readFile("b"));
  EXPECT_EQ(std::string("\x81\x00\x00\x00\x00\x80", 6), dir_.readFile("h3"));

  b.openForReading();
  EXPECT_EQ(5, b.recordCount());
  const std::int16_t expected[] = {0, 4, -2, 0x1234, -32768};
  for (std::int16_t e : expected) {
    std::int16_t v = 99;
    b.readRecord(v);
    EXPECT_EQ(e, v);
  }
  b.close();
  EXPECT_EQ(0, ioErrorCode);
}

// A short typed read changes only the bytes it got: the low byte of an integer.
TEST_F(SampleFileTest, ShortIntegerRecordKeepsItsHighByte) {
  ASSERT_TRUE(dir_.writeFile("b", std::string("\x01\x02\x7F", 3)));
  SampleFile b;
  b.bind(SampleB);
  b.openForReading();
  std::int16_t v = 0;
  b.readRecord(v);
  EXPECT_EQ(0x0201, v);
  v = static_cast<std::int16_t>(0x5500);
  b.readRecord(v);
  EXPECT_EQ(IoReadPastEnd, ioErrorCode);
  EXPECT_EQ(0x557F, v);
  b.close();
}

TEST_F(SampleFileTest, ARecordCutShortFillsTheFrontOfTheBuffer) {
  ASSERT_TRUE(dir_.writeFile("h3", bytesOf(0xC0, 6) + bytesOf(0xC5, 3)));
  SampleFile f;
  f.bind("h3");
  f.openForReading(6);
  std::array<std::uint8_t, 6> buffer{};
  f.readRecord(buffer.data());
  EXPECT_EQ(0, ioErrorCode);
  EXPECT_EQ((std::array<std::uint8_t, 6>{0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5}), buffer);
  buffer.fill(0xAA);
  f.readRecord(buffer.data());
  EXPECT_EQ(IoReadPastEnd, ioErrorCode);
  EXPECT_EQ((std::array<std::uint8_t, 6>{0xC5, 0xC6, 0xC7, 0xAA, 0xAA, 0xAA}), buffer);
  f.close();
}

TEST_F(SampleFileTest, MissingFileThenEveryOperationOnIt) {
  SampleFile f;
  f.bind("h");
  f.openForReading(6);
  EXPECT_EQ(IoFileNotFound, ioErrorCode);
  EXPECT_FALSE(dir_.exists("h"));  // opening never creates
  std::array<std::uint8_t, 6> buffer;
  buffer.fill(0x55);
  f.readRecord(buffer.data());
  EXPECT_EQ(IoFileNotOpen, ioErrorCode);
  EXPECT_EQ((std::array<std::uint8_t, 6>{0x55, 0x55, 0x55, 0x55, 0x55, 0x55}), buffer);
  EXPECT_EQ(0, f.recordCount());
  f.close();
  EXPECT_EQ(IoFileNotOpen, ioErrorCode);
  EXPECT_EQ(IoFileNotFound, firstIoError());
}

TEST_F(SampleFileTest, APipeIsRefusedRatherThanWaitedOn) {
  ASSERT_EQ(0, ::mkfifo("h3", 0644));
  SampleFile f;
  f.bind("h3");
  f.openForReading(6);
  EXPECT_EQ(IoAccessDenied, ioErrorCode);
  EXPECT_FALSE(f.isOpen());
}

TEST_F(SampleFileTest, CreateCutsAnEarlierFile) {
  ASSERT_TRUE(dir_.writeFile("b", std::string(3000, 'x')));
  SampleFile f;
  f.bind("b");
  f.create(2);
  const std::uint8_t record[2] = {0x02, 0x00};
  f.writeRecord(record);
  f.close();
  EXPECT_EQ(0, ioErrorCode);
  EXPECT_EQ(std::string("\x02\x00", 2), dir_.readFile("b"));
}

// A file-size limit of 0 (its signal ignored) refuses every byte, as a full medium does.
TEST_F(SampleFileTest, AFullMediumFailsTheWrite) {
  rlimit saved;
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
  struct sigaction ignore = {}, savedAction;
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(0, ::sigaction(SIGXFSZ, &ignore, &savedAction));
  SampleFile f;
  f.bind("h1");
  f.create(6);
  EXPECT_EQ(0, ioErrorCode);
  rlimit none = saved;
  none.rlim_cur = 0;
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &none));
  const std::uint8_t record[6] = {0x81, 0, 0, 0, 0, 0};
  f.writeRecord(record);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &savedAction, nullptr);
  EXPECT_EQ(IoShortWrite, ioErrorCode);
  f.close();
}

// Only a regular file is a sample: a device, a pipe or a directory of that name is
// refused at opening, and nothing is read from it or written to it.
TEST_F(SampleFileTest, WhatIsNotARegularFileIsRefused) {
  ASSERT_EQ(0, ::symlink("/dev/full", "h1"));
  ASSERT_EQ(0, ::symlink("/dev/zero", "h2"));
  ASSERT_EQ(0, ::mkfifo("h3", 0600));
  ASSERT_EQ(0, ::mkdir("h", 0700));
  for (const char* name : {"h1", "h2", "h3", "h"}) {
    for (const bool writing : {true, false}) {
      resetIoError();
      SampleFile f;
      f.bind(name);
      if (writing)
        f.create(6);
      else
        f.openForReading(6);
      EXPECT_EQ(IoAccessDenied, ioErrorCode) << name << (writing ? " create" : " open");
      EXPECT_FALSE(f.isOpen()) << name;
    }
  }
}

// The generator's file is cut only once its lock is held, and the lock lasts until the
// file is closed; a reader's count takes the shared lock and gives it back.
TEST_F(SampleFileTest, LocksOfWriterAndReader) {
  ASSERT_TRUE(dir_.writeFile("h3", bytesOf(1, 12)));
  SampleFile writer;
  writer.bind("h3");
  writer.create(6);
  ASSERT_EQ(0, ioErrorCode);
  const int probe = ::open("h3", O_RDONLY);
  ASSERT_LE(0, probe);
  EXPECT_NE(0, ::flock(probe, LOCK_SH | LOCK_NB)) << "the writer holds no exclusive lock";
  writer.close();
  SampleFile reader;
  reader.bind("h3");
  reader.openForReading(6);
  EXPECT_EQ(0, reader.recordCount());
  EXPECT_EQ(0, ::flock(probe, LOCK_EX | LOCK_NB)) << "a count kept its lock";
  ::flock(probe, LOCK_UN);
  ::close(probe);
}

// A writer that waited for the lock while the file was replaced (sample_text renames a
// new file over it) writes the file of that name, not the one it had opened, whose
// records no one would ever read.
TEST_F(SampleFileTest, CreateWritesTheFileThatReplacedTheOneItWaitedFor) {
  ASSERT_TRUE(dir_.writeFile("h3", "earlier"));
  const int held = ::open("h3", O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(0, ::flock(held, LOCK_EX));
  const std::uint8_t record[6] = {0x81, 0, 0, 0, 0, 0};
  std::thread writer([&record] {
    SampleFile f;
    f.bind("h3");
    f.create(6);
    f.writeRecord(record);
    f.close();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(dir_.writeFile("h3.new", "replacement"));
  ASSERT_EQ(0, ::rename("h3.new", "h3"));
  ::close(held);
  writer.join();
  EXPECT_EQ(0, ioErrorCode);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record), 6), dir_.readFile("h3"));
}

// The replacement: whole or not at all, the earlier file's permissions, no file left
// beside it, and a reader's lock waited for.
TEST_F(SampleFileTest, ReplaceWithIsWholeOrNothing) {
  ASSERT_TRUE(dir_.writeFile("h3", "earlier"));
  ASSERT_EQ(0, ::chmod("h3", 0604));
  SampleFile f;
  f.bind("h3");
  f.replaceWith(bytesOf(1, 12));
  EXPECT_EQ(0, ioErrorCode);
  EXPECT_EQ(bytesOf(1, 12), dir_.readFile("h3"));
  struct stat st;
  ASSERT_EQ(0, ::stat("h3", &st));
  EXPECT_EQ(0604u, st.st_mode & 07777);

  struct rlimit saved;
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
  struct rlimit small = saved;
  small.rlim_cur = 10;
  ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
  f.replaceWith(bytesOf(7, 60));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(IoShortWrite, ioErrorCode);
  EXPECT_EQ(bytesOf(1, 12), dir_.readFile("h3"));
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator("."),
                             std::filesystem::directory_iterator()));
}

}  // namespace
}  // namespace samples
