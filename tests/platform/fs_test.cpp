/*
 * Exercises the file layer on real files: path translation, reading and writing, atomic
 * replacement and the process's private temp directory. Most tests first enter a scoped temporary
 * directory and then use relative names, so the current directory is state they share with the
 * code under test. Names are often given in another case than on disk, which tests the lookup
 * along with the call itself. The last tests end child processes in several ways to see whose temp
 * directory goes away.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/fs/Fs.h"
#include "platform/process/Process.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using q7test::ReadFile;
using q7test::ScopedTempDir;
using q7test::WriteFile;

TEST(Fs, CurrentAndProgramDirectory) {
  ScopedTempDir dir;
  std::string current;
  ASSERT_TRUE(plat::GetCurrentDirectory(current));
  EXPECT_EQ(fs::path(current), fs::current_path());
  EXPECT_NE(current.back(), '/');

  std::string program;
  ASSERT_TRUE(plat::GetModuleFileName(program));
  const std::string directory = plat::ProgramDirectory();
  ASSERT_FALSE(directory.empty());
  EXPECT_EQ(directory.back(), '/');
  // The program directory is a prefix of the module's file name, with the final slash included.
  EXPECT_EQ(directory, program.substr(0, directory.size()));
  EXPECT_TRUE(fs::is_regular_file(program));
}

TEST(Fs, NativePathMapsSeparatorsAndFindsNamesWhateverTheirCase) {
  ScopedTempDir dir;
  fs::create_directories("Mov/Sub");
  WriteFile("Mov/Op.MPG", "m");
  WriteFile("Mov/Sub/x.dat", "x");
  // Two names that differ only in case need a case-sensitive file system; they show that an exact
  // match wins over a case-blind one.
  WriteFile("exact.txt", "lower");
  WriteFile("EXACT.TXT", "upper");
  struct Case {
    const char* in;
    std::string out;
  };
  const Case cases[] = {
      {"mov\\op.mpg", "Mov/Op.MPG"},
      {"MOV/SUB/X.DAT", "Mov/Sub/x.dat"},
      {"mov\\none.mpg", "Mov/none.mpg"},  // a missing name stays as written
      {"exact.txt", "exact.txt"},         // the exact name first
      {"EXACT.TXT", "EXACT.TXT"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::NativePath(c.in), c.out) << c.in;
  const std::string absolute = dir.path() + "\\mov\\OP.mpg";
  EXPECT_EQ(plat::NativePath(absolute), dir.path() + "/Mov/Op.MPG");
  EXPECT_TRUE(plat::FileExists("MOV\\OP.MPG"));
  // A directory is found by its name but does not count as a file.
  EXPECT_FALSE(plat::FileExists("mov"));
  EXPECT_TRUE(plat::IsDirectory("mov\\sub"));
}

TEST(Fs, BackslashesOfNativeDirectoriesAndDoubleByteNamesAreNoSeparators) {
  ScopedTempDir outer;
  fs::create_directory("with\\slash");
  // The current directory now has a backslash inside its own name, which has to come through
  // translation unchanged.
  fs::current_path("with\\slash");
  std::string current;
  ASSERT_TRUE(plat::GetCurrentDirectory(current));
  // "表" is 0x95 0x5C; "ソ" is 0x83 0x5C.
  const std::string hyou = "\x95\x5C", so = "\x83\x5C";
  fs::create_directory("mov");
  WriteFile("mov/" + hyou + ".mpg", "m");
  WriteFile(so + "\x95\x5C.png", "p");
  struct Case {
    std::string in;
    std::string out;
  };
  // In the fourth case the input bytes are 95 5C 5C 78: the first 5C is the second half of a
  // character and stays, the next one is a separator and becomes a slash. The absolute cases keep
  // the backslash inside the current directory's name and convert only those after it.
  const Case cases[] = {
      {current + "\\mov\\" + hyou + ".MPG", current + "/mov/" + hyou + ".mpg"},
      {current + "\\" + so + hyou + ".png", current + "/" + so + hyou + ".png"},
      {"mov\\" + hyou + ".mpg", "mov/" + hyou + ".mpg"},
      {hyou + "\\x", hyou + "/x"},      // a backslash after a whole character is one
      {"a\\b", "a/b"},                  // relative names are the game's own
      {current + "\\", current + "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::NativePath(c.in), c.out) << c.in;
  EXPECT_TRUE(plat::FileExists(current + "\\MOV\\" + hyou + ".mpg"));

  std::string temp;
  ASSERT_TRUE(plat::GetTempPath(temp));
  EXPECT_EQ(plat::NativePath(temp + hyou + ".x"), temp + hyou + ".x");
  // Steps out of the subdirectory before outer is destroyed at the end of the test.
  fs::current_path(outer.path());
}

TEST(Fs, FileReadsWholeRequestsOnly) {
  ScopedTempDir dir;
  WriteFile("data.bin", "0123456789");
  plat::File file;
  ASSERT_TRUE(file.OpenRead("DATA.BIN"));
  uint64_t size = 0;
  ASSERT_TRUE(file.Size(size));
  EXPECT_EQ(size, 10u);
  char buffer[16] = {};
  ASSERT_TRUE(file.SeekTo(6));
  EXPECT_TRUE(file.ReadExact(buffer, 4));
  EXPECT_EQ(std::string(buffer, 4), "6789");
  ASSERT_TRUE(file.SeekTo(8));
  // From offset 8 only two of the ten bytes are left, so a request for four cannot be met.
  EXPECT_FALSE(file.ReadExact(buffer, 4));  // a short read fails
  EXPECT_TRUE(file.Close());

  fs::create_directory("folder");
  EXPECT_FALSE(file.OpenRead("folder"));
  EXPECT_FALSE(file.OpenRead("missing"));
}

TEST(Fs, WritingFiles) {
  ScopedTempDir dir;
  plat::File file;
  ASSERT_TRUE(file.OpenAppend("log.txt"));
  ASSERT_TRUE(file.WriteText("a\nb\n"));
  ASSERT_TRUE(file.Close());
  ASSERT_TRUE(file.OpenAppend("LOG.TXT"));
  ASSERT_TRUE(file.WriteText("c\n"));
  ASSERT_TRUE(file.Close());
  // The second open found log.txt under its other case and added to it. WriteText turns each line
  // feed into a carriage return and line feed, while Write below stores its bytes as given.
  EXPECT_EQ(ReadFile("log.txt"), "a\r\nb\r\nc\r\n");

  ASSERT_TRUE(file.CreateAlways("log.txt"));
  ASSERT_TRUE(file.Write("x", 1));
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(ReadFile("log.txt"), "x");

  EXPECT_FALSE(file.CreateExclusive("log.txt"));
  fs::create_symlink(dir.File("log.txt"), "link.txt");
  // The link's own name is already taken, so exclusive creation fails and does not follow the link
  // to its target.
  EXPECT_FALSE(file.CreateExclusive("link.txt"));
  EXPECT_EQ(ReadFile("log.txt"), "x");
  EXPECT_TRUE(file.CreateExclusive("new.txt"));
  EXPECT_TRUE(file.Close());

  EXPECT_TRUE(plat::DeleteFile("NEW.TXT"));
  EXPECT_FALSE(fs::exists("new.txt"));
  EXPECT_FALSE(plat::DeleteFile("new.txt"));
}

TEST(Fs, WriteFileAtomicReplacesWholeAndKeepsTheMode) {
  ScopedTempDir dir;
  WriteFile("q7env.ini", "old");
  // A mode unlike the usual default shows that the replacement takes over the old file's
  // permissions.
  fs::permissions("q7env.ini", fs::perms(0640));
  ASSERT_TRUE(plat::WriteFileAtomic("Q7ENV.INI", "new contents"));
  EXPECT_EQ(ReadFile("q7env.ini"), "new contents");
  EXPECT_EQ(fs::status("q7env.ini").permissions(), fs::perms(0640));
  // The write went to the existing q7env.ini; a second file under the requested case would be a
  // failure.
  EXPECT_FALSE(fs::exists("Q7ENV.INI"));

  fs::create_directory("taken");
  EXPECT_FALSE(plat::WriteFileAtomic("taken", "x"));
  EXPECT_FALSE(plat::WriteFileAtomic("nodir/file", "x"));
  // The two entries are q7env.ini and taken; a temporary file left by either failed write would
  // make it more.
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(".")) entries += entry.exists() ? 1 : 0;
  EXPECT_EQ(entries, 2);  // no temporary file left behind
}

TEST(Fs, PrivateTempDirectory) {
  std::string first, again;
  ASSERT_TRUE(plat::GetTempPath(first));
  ASSERT_TRUE(plat::GetTempPath(again));
  EXPECT_EQ(first, again);
  EXPECT_EQ(first.back(), '/');
  // symlink_status does not follow links, so a link to a directory would not pass as one.
  const fs::file_status status = fs::symlink_status(first);
  EXPECT_EQ(status.type(), fs::file_type::directory);
  EXPECT_EQ(status.permissions(), fs::perms::owner_all);
  EXPECT_TRUE(q7test::OwnedByThisUser(first));

  // With a file inside, the directory can only go if its contents are removed as well.
  WriteFile(first + "copy.x", "x");
  plat::RemoveTempDirectory();
  EXPECT_FALSE(fs::exists(first));
  std::string fresh;
  ASSERT_TRUE(plat::GetTempPath(fresh));
  EXPECT_NE(fresh, first);
  EXPECT_TRUE(fs::is_directory(fresh));
}

// Runs body in a child process that reports its temp directory; returns the child's exit status
// and the directory.
template <typename Body>
std::pair<int, std::string> InChild(Body body) {
  // Without this the forked child would inherit the parent's directory.
  plat::RemoveTempDirectory();  // the child makes its own
  // The first function runs in the child and reports the path, after putting a file in the
  // directory so that cleanup meets one that is not empty. The body then ends the child.
  const q7test::ChildResult result = q7test::RunInChild(
      [] {
        std::string temp;
        if (!plat::GetTempPath(temp)) return std::string();
        WriteFile(temp + "held", "x");
        return temp;
      },
      body);
  return {result.exitCode, result.report};
}

TEST(Fs, TempDirectoryIsRemovedAtExit) {
  auto [code, temp] = InChild([] { std::exit(0); });
  EXPECT_EQ(code, 0);
  ASSERT_FALSE(temp.empty());
  EXPECT_FALSE(fs::exists(temp));

  auto [exitCode, exitTemp] = InChild([] { plat::ExitProcess(-1); });
  // A process exit status keeps only the low eight bits, so -1 arrives as 255.
  EXPECT_EQ(exitCode, 255);
  ASSERT_FALSE(exitTemp.empty());
  EXPECT_FALSE(fs::exists(exitTemp));
}

TEST(Fs, ForkedChildLeavesItsParentsTempDirectory) {
  std::string temp;
  ASSERT_TRUE(plat::GetTempPath(temp));
  // The child inherits the temp path in its copy of memory, so its exit must tell a directory it
  // made from one its parent made.
  const pid_t pid = fork();
  if (pid == 0) plat::ExitProcess(1);
  int status = 0;
  // Waiting first means the child's exit cleanup is over before the directory is checked.
  waitpid(pid, &status, 0);
  EXPECT_TRUE(fs::is_directory(temp));
}

}  // namespace
