/*
 * Exercises the trace system singleton: how operation names are shortened, the layout of log
 * lines, per-thread stacks of entered operations, the tracing macros, the start banner, when a log
 * file is created and under what name, behaviour before initialisation, and the fatal-error abort.
 * Most tests start tracing through test::TraceCapture, whose destructor stops it again. Tests
 * calling Init directly first set TMPDIR, a key-state reader and scripted dialogs, then reset the
 * reader, call Uninit and unset TMPDIR so the singleton starts uninitialised in the next test.
 */
#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/filefn.h>
#include <wx/regex.h>

#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "platform/Paths.h"
#include "support/TestSupport.h"
#include "trace/TraceSystem.h"

namespace {

// The last line of the log that contains `needle`.
wxString LineWith(const wxString& text, const wxString& needle) {
  // Later matches overwrite earlier ones; an empty string means no line matched.
  wxString found;
  for (const wxString& line : wxSplit(text, '\n', '\0'))
    if (line.Contains(needle)) found = line;
  return found;
}

// A raw compiler signature and the name the trace should show for it.
struct SignatureCase {
  const char* signature;
  const char* tidy;
};

class TraceTidyTest : public ::testing::TestWithParam<SignatureCase> {};

// TidyOperationName is called without an instance, so no initialisation is needed here.
TEST_P(TraceTidyTest, OperationNameShrinksToQualifiedName) {
  EXPECT_EQ(TraceSystem::TidyOperationName(GetParam().signature), GetParam().tidy);
}

// Return types, calling conventions, "static" and the parameter list are removed, even when the
// parameters contain commas inside template arguments; a name without parentheses passes through
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Signatures, TraceTidyTest,
    ::testing::Values(
        SignatureCase{"int __cdecl CBasicWebServer::GetPort(void)", "CBasicWebServer::GetPort"},
        SignatureCase{"int CLetterloomCore::AddNewTag(wxString&)", "CLetterloomCore::AddNewTag"},
        SignatureCase{"static CLetterloomCore* CLetterloomCore::GetInstance()",
                      "CLetterloomCore::GetInstance"},
        SignatureCase{"CTextSlider::SetMax", "CTextSlider::SetMax"},
        SignatureCase{"void f(const std::map<int, int>& m)", "f"},
        // The unnamed namespace as gcc and as clang write it.
        SignatureCase{"static int {anonymous}::Probe::Fails()", "{anonymous}::Probe::Fails"},
        SignatureCase{"static int (anonymous namespace)::Probe::Fails()", "{anonymous}::Probe::Fails"}));

// Each test gets its own temporary folder for logs, removed after the test.
class TraceLogTest : public ::testing::Test {
 protected:
  test::TempDir dir;
};

TEST_F(TraceLogTest, LocatedMessageShowsBareNameAndKeepsPercentSigns) {
  {
    test::TraceCapture capture(dir.Path());
    auto* ts = TraceSystem::GetInstance();
    // The file name is cut to its last component for both backslash and slash paths, and the
    // percent signs reach the log unformatted rather than being treated as format directives.
    ts->Trace(42, "C:\\src\\core\\LetterloomCore.cpp", "int __cdecl CLetterloomCore::Init(void)",
              17, TS_MESSAGE, "100% done with %d items and %s");
    ts->Trace(42, "/home/me/src/Other.cpp", "void Other::Run()", 9, TS_WARNING, "careful");
    ts->Trace(42, "x.cpp", "void Other::Run()", 10, TS_ERROR, "broken");
    const wxString log = capture.Text();
    EXPECT_TRUE(LineWith(log, "100%").EndsWith(
        ": [42:LetterloomCore.cpp:CLetterloomCore::Init:17]: 100% done with %d items and %s"));
    // Warnings and errors carry a word before the bracket; the plain message above has none.
    EXPECT_TRUE(LineWith(log, "careful").EndsWith(": Warning: [42:Other.cpp:Other::Run:9]: careful"));
    EXPECT_TRUE(LineWith(log, "broken").EndsWith(": Error: [42:x.cpp:Other::Run:10]: broken"));
    // Lines start with an hour:minute:second stamp, followed directly by the bracket for a plain
    // message.
    wxRegEx stamp("^[0-9]{2}:[0-9]{2}:[0-9]{2}: \\[42:LetterloomCore");
    EXPECT_TRUE(stamp.Matches(LineWith(log, "100%")));
  }
}

// TraceReturn takes code, line, thread, file, operation and message; a zero or void return without
// a message writes nothing, negative codes are written as errors, and any message is appended.
TEST_F(TraceLogTest, ReturnTextsFollowCodeAndMessage) {
  test::TraceCapture capture(dir.Path());
  auto* ts = TraceSystem::GetInstance();
  ts->TraceEntry(7, "a.cpp", "int A::Quiet()", 1);
  ts->TraceReturn(0, 2, 7, "a.cpp", "int A::Quiet()", "");
  ts->TraceEntry(7, "a.cpp", "int A::Failing()", 3);
  ts->TraceReturn(-14985, 4, 7, "a.cpp", "int A::Failing()", "");
  ts->TraceEntry(7, "a.cpp", "int A::Explained()", 5);
  ts->TraceReturn(-14982, 6, 7, "a.cpp", "int A::Explained()", "no file");
  ts->TraceEntry(7, "a.cpp", "int A::Chatty()", 7);
  ts->TraceReturn(5, 8, 7, "a.cpp", "int A::Chatty()", "five");
  ts->TraceEntry(7, "a.cpp", "void A::Nothing()", 9);
  ts->TraceReturn(TS_RETURN_VOID, 10, 7, "a.cpp", "void A::Nothing()", "");
  ts->TraceEntry(7, "a.cpp", "void A::Said()", 11);
  ts->TraceReturn(TS_RETURN_VOID, 12, 7, "a.cpp", "void A::Said()", "bye");
  const wxString log = capture.Text();

  // Neither the entry nor the return of a quiet operation leaves a line.
  EXPECT_EQ(test::CountLinesContaining(log, "A::Quiet"), 0);
  EXPECT_EQ(test::CountLinesContaining(log, "A::Nothing"), 0);
  EXPECT_TRUE(LineWith(log, "A::Failing").EndsWith(
      "Error: [7:a.cpp:A::Failing:4]: Returning with error -14985"));
  EXPECT_TRUE(LineWith(log, "A::Explained").EndsWith(
      "Error: [7:a.cpp:A::Explained:6]: Returning with error -14982 and message: no file"));
  EXPECT_TRUE(LineWith(log, "A::Chatty").EndsWith(
      "[7:a.cpp:A::Chatty:8]: Returning successfully with value 5 and message: five"));
  EXPECT_TRUE(LineWith(log, "A::Said").EndsWith(
      "[7:a.cpp:A::Said:12]: Returning void with message: bye"));
}

// Stacks are shown innermost first, one tab before each thread and two before each operation.
TEST_F(TraceLogTest, ReturnPopsInnerOperationsThatNeverReturned) {
  test::TraceCapture capture(dir.Path());
  auto* ts = TraceSystem::GetInstance();
  ts->TraceEntry(3, "a.cpp", "Outer", 1);
  ts->TraceEntry(3, "a.cpp", "Inner", 2);
  ts->TraceEntry(3, "a.cpp", "Innermost", 3);
  wxString stacks;
  ts->GetThreadStacks(stacks);
  EXPECT_EQ(stacks, "\tThread id 3 stack:\n\t\tInnermost\n\t\tInner\n\t\tOuter\n");
  // Returning from Inner also removes Innermost, which sits above it and never returned.
  ts->TraceReturn(0, 4, 3, "a.cpp", "Inner", "");
  ts->GetThreadStacks(stacks);
  EXPECT_EQ(stacks, "\tThread id 3 stack:\n\t\tOuter\n");
  // A return for an operation that is not on the stack empties it.
  ts->TraceReturn(0, 5, 3, "a.cpp", "Unknown", "");
  ts->GetThreadStacks(stacks);
  EXPECT_EQ(stacks, "");
}

// Each thread first makes 500 balanced entry/return pairs, which leave its stack empty, then
// leaves two operations open.
TEST_F(TraceLogTest, ThreadsKeepTheirOwnStacksInAscendingIdOrder) {
  test::TraceCapture capture(dir.Path());
  auto* ts = TraceSystem::GetInstance();
  auto nest = [ts](std::uint32_t id, const char* outer, const char* inner) {
    for (int i = 0; i < 500; ++i) {
      ts->TraceEntry(id, "t.cpp", "Scratch", 0);
      ts->TraceReturn(0, 0, id, "t.cpp", "Scratch", "");
    }
    ts->TraceEntry(id, "t.cpp", outer, 1);
    ts->TraceEntry(id, "t.cpp", inner, 2);
  };
  std::thread high(nest, 900u, "HighOuter", "HighInner");
  std::thread low(nest, 12u, "LowOuter", "LowInner");
  high.join();
  low.join();
  wxString stacks;
  ts->GetThreadStacks(stacks);
  // Threads are listed by ascending id, although the thread with id 900 was started first.
  EXPECT_EQ(stacks,
            "\tThread id 12 stack:\n\t\tLowInner\n\t\tLowOuter\n"
            "\tThread id 900 stack:\n\t\tHighInner\n\t\tHighOuter\n");
  // Closing both outer operations leaves the stacks empty before the capture stops.
  ts->TraceReturn(0, 3, 12, "t.cpp", "LowOuter", "");
  ts->TraceReturn(0, 3, 900, "t.cpp", "HighOuter", "");
}

// TRACE_RETURN both logs and returns the code, so Fails yields -14990.
struct Probe {
  static int Fails() {
    TRACE_ENTRY();
    TRACE_RETURN(-14990, "gone");
  }
};

// The macros fill in this file's name and the calling function, and the return pops the entry the
// macro made.
TEST_F(TraceLogTest, MacrosRecordTheCallingFunction) {
  test::TraceCapture capture(dir.Path());
  EXPECT_EQ(Probe::Fails(), -14990);
  const wxString line = LineWith(capture.Text(), "gone");
  EXPECT_TRUE(line.Contains("TraceSystem_test.cpp:")) << line;
  EXPECT_TRUE(line.Contains("Probe::Fails:")) << line;
  EXPECT_TRUE(line.EndsWith("Returning with error -14990 and message: gone")) << line;
  wxString stacks;
  TraceSystem::GetInstance()->GetThreadStacks(stacks);
  EXPECT_EQ(stacks, "");
}

// Each pass starts a fresh capture in the same folder; the verbose answer decides whether
// TS_VERBOSE lines reach the log, the banner's sample line included.
TEST_F(TraceLogTest, BannerListsEveryLineAndVerboseFollowsTheAnswer) {
  for (bool verbose : {true, false}) {
    test::TraceCapture capture(dir.Path(), verbose);
    TraceSystem::GetInstance()->Trace(1, "v.cpp", "V", 1, TS_VERBOSE, "chatter");
    const wxString log = capture.Text();
    EXPECT_TRUE(log.Contains("Letterloom build2")) << log;  // no space before the number
    EXPECT_TRUE(LineWith(log, "log started").EndsWith(" log started"));
    EXPECT_TRUE(log.Contains(wxString("Verbose output is ") + (verbose ? "enabled" : "disabled")));
    EXPECT_TRUE(log.Contains("Tracing output is disabled"));
    EXPECT_TRUE(log.Contains("Letterloom is running on "));
    EXPECT_TRUE(log.Contains("Screen resolution is "));
    EXPECT_TRUE(log.Contains("Free disk space for working directory ("));
    EXPECT_TRUE(log.Contains("Free disk space for user home directory ("));
    EXPECT_TRUE(log.Contains("FQDN is "));
    // Two separator lines frame the banner.
    EXPECT_EQ(test::CountLinesContaining(log, ": ================"), 2);
    EXPECT_TRUE(log.Contains(": Error: This is a TS_ERROR or a TS_FATALERROR\n"));
    EXPECT_TRUE(log.Contains(": Warning: This is a TS_WARNING\n"));
    EXPECT_TRUE(log.Contains(": This is a TS_MESSAGE\n"));
    EXPECT_EQ(log.Contains("This is a TS_VERBOSE"), verbose);
    EXPECT_EQ(log.Contains("chatter"), verbose);
  }
}

// Which keys are held while Init runs, and whether a log file should appear.
struct KeyCase {
  bool shift, ctrl, alt, expectFile;
};

class TraceKeysTest : public ::testing::TestWithParam<KeyCase> {};

// Only Shift without Ctrl and Alt makes Init write "Letterloom log.txt" in TMPDIR and ask the
// single verbose question, here answered No.
TEST_P(TraceKeysTest, LogFileOnlyForShiftAlone) {
  const KeyCase keys = GetParam();
  test::TempDir dir;
  wxSetEnv("TMPDIR", dir.Path());
  // The default branch answers for Alt and for any other key.
  Platform::SetKeyStateReader([keys](Platform::InputKey key) {
    switch (key) {
      case Platform::InputKey::Shift: return keys.shift;
      case Platform::InputKey::Ctrl: return keys.ctrl;
      default: return keys.alt;
    }
  });
  test::ScopedDialogs dialogs;
  dialogs->messageAnswers.push_back(wxNO);
  TraceSystem::GetInstance()->Init("Letterloom", "");
  // Cleared right after Init so no later test sees the scripted keys.
  Platform::SetKeyStateReader(nullptr);
  const wxString expectedPath = dir / "Letterloom log.txt";
  EXPECT_EQ(wxFileExists(expectedPath), keys.expectFile);
  if (keys.expectFile) {
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_EQ(dialogs->calls[0].caption, "Saving log");
    EXPECT_EQ(dialogs->calls[0].message,
              "Saving log file at: " + expectedPath +
                  "\nPlease, remember this location. \n\nDo you want the log to be verbose?");
    EXPECT_EQ(dialogs->calls[0].style & wxYES_NO, wxYES_NO);
  } else {
    EXPECT_TRUE(dialogs->calls.empty());
  }
  // Called in every case so the singleton is uninitialised for the next test.
  TraceSystem::GetInstance()->Uninit();
  wxUnsetEnv("TMPDIR");
}

INSTANTIATE_TEST_SUITE_P(Keys, TraceKeysTest,
                         ::testing::Values(KeyCase{false, false, false, false},
                                           KeyCase{true, false, false, true},
                                           KeyCase{true, true, false, false},
                                           KeyCase{true, false, true, false},
                                           KeyCase{false, true, false, false}));

// A log asked for on the command line needs no key and asks no question;
// the request lasts only for the Init it was made for.
struct LogRequestCase {
  // How the log was asked for before Init.
  LogRequest request;
  // Whether Shift is reported as held.
  bool shift;
  // Expected outcome: a log file, verbose lines in it, and the question being asked.
  bool expectFile, expectVerbose, expectQuestion;
};

class TraceLogRequestTest : public ::testing::TestWithParam<LogRequestCase> {};

TEST_P(TraceLogRequestTest, CommandLineRequestWritesTheLogWithoutAsking) {
  const LogRequestCase c = GetParam();
  test::TempDir dir;
  wxSetEnv("TMPDIR", dir.Path());
  Platform::SetKeyStateReader(
      [c](Platform::InputKey key) { return c.shift && key == Platform::InputKey::Shift; });
  test::ScopedDialogs dialogs;
  dialogs->messageAnswers.push_back(wxNO);
  TraceSystem* trace = TraceSystem::GetInstance();
  trace->SetLogRequest(c.request);
  trace->Init("Letterloom", "");
  // Restores the default for later tests; the log already opened keeps the verbosity chosen at
  // Init, which the "chatter" line checks.
  trace->SetLogRequest(LogRequest::ByShiftKey);
  Platform::SetKeyStateReader(nullptr);
  trace->Trace(1, "v.cpp", "V", 1, TS_VERBOSE, "chatter");
  trace->Uninit();
  wxUnsetEnv("TMPDIR");

  const wxString path = dir / "Letterloom log.txt";
  ASSERT_EQ(wxFileExists(path), c.expectFile);
  EXPECT_EQ(dialogs->calls.size(), c.expectQuestion ? 1u : 0u);
  if (c.expectFile) EXPECT_EQ(test::ReadFileText(path).Contains("chatter"), c.expectVerbose);
}

// Plain and Verbose always write the log without asking; ByShiftKey writes it only with Shift
// held, and then asks, and the No answer keeps it quiet.
INSTANTIATE_TEST_SUITE_P(
    Requests, TraceLogRequestTest,
    ::testing::Values(LogRequestCase{LogRequest::Plain, false, true, false, false},
                      LogRequestCase{LogRequest::Verbose, false, true, true, false},
                      // Shift held as well: the command line decides, nothing is asked.
                      LogRequestCase{LogRequest::Plain, true, true, false, false},
                      LogRequestCase{LogRequest::ByShiftKey, false, false, false, false},
                      LogRequestCase{LogRequest::ByShiftKey, true, true, false, true}));

// What someone else may have put at the log file's usual name beforehand.
enum class Planted { LinkToTheUsersFile, FileOfAnotherUser, Fifo };

// Whatever sits at the usual name, tracing must write to a new regular file and leave the user's
// file untouched.
class PlantedLogTest : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedLogTest, TheLogGoesToAFreshFileOfItsOwn) {
  test::TempDir dir;
  const wxString usual = dir / "Letterloom log.txt";
  const wxString victim = dir / "precious.txt";
  test::PutBytes(victim, "the user's own file");
  switch (GetParam()) {
    case Planted::LinkToTheUsersFile:
      ASSERT_EQ(::symlink(victim.fn_str(), usual.fn_str()), 0);
      break;
    case Planted::FileOfAnotherUser:
      // Handing a file to another owner needs root, so this case is skipped otherwise.
      if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
      test::PutBytes(usual, "someone else's");
      ASSERT_EQ(::chown(usual.fn_str(), 65534, 65534), 0);
      break;
    case Planted::Fifo:
      ASSERT_EQ(::mkfifo(usual.fn_str(), 0666), 0);
      break;
  }
  wxSetEnv("TMPDIR", dir.Path());
  Platform::SetKeyStateReader([](Platform::InputKey key) { return key == Platform::InputKey::Shift; });
  test::ScopedDialogs dialogs;
  dialogs->messageAnswers.push_back(wxNO);
  TraceSystem::GetInstance()->Init("Letterloom", "");
  Platform::SetKeyStateReader(nullptr);
  // Read before Uninit, while the trace still knows its file.
  const wxString path = TraceSystem::GetInstance()->GetLogFilePath();
  TraceSystem::GetInstance()->Uninit();
  wxUnsetEnv("TMPDIR");

  EXPECT_EQ(test::ReadBytes(victim), "the user's own file");
  // The new file must sit directly in the temporary folder, named with six letters or digits after
  // "log-".
  const wxString fresh = path.AfterLast('/');
  ASSERT_EQ(path, dir / fresh);
  ASSERT_TRUE(wxRegEx("^Letterloom log-[A-Za-z0-9]{6}\\.txt$").Matches(fresh)) << path;
  ASSERT_EQ(dialogs->calls.size(), 1u);
  // The question names the file actually written, not the usual name.
  EXPECT_TRUE(dialogs->calls[0].message.StartsWith("Saving log file at: " + path + "\n"));
  struct stat info;
  // lstat does not follow links, so a planted link at the reported path would fail the
  // regular-file check.
  ASSERT_EQ(::lstat(path.fn_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  // Only the owner may read and write the new log.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_TRUE(test::ReadFileText(path).Contains("log started"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedLogTest,
                         ::testing::Values(Planted::LinkToTheUsersFile, Planted::FileOfAnotherUser,
                                           Planted::Fifo));

// Before Init every operation returns -14998, and GetThreadStacks leaves its output untouched;
// wxLogNull keeps the resulting error reports quiet.
TEST(TraceUninitialisedTest, EveryOperationButInitReturnsNotInitialised) {
  auto* ts = TraceSystem::GetInstance();
  ASSERT_FALSE(ts->IsInitialized());
  wxLogNull quiet;
  wxString stacks = "untouched";
  EXPECT_EQ(ts->Uninit(), -14998);
  EXPECT_EQ(ts->TraceEntry(1, "f", "op", 1), -14998);
  EXPECT_EQ(ts->TraceReturn(0, 1, 1, "f", "op", ""), -14998);
  EXPECT_EQ(ts->Trace(1, "f", "op", 1, TS_ERROR, "x"), -14998);
  EXPECT_EQ(ts->GetThreadStacks(stacks), -14998);
  EXPECT_EQ(stacks, "untouched");
}

// A wxLog target that collects the error text instead of showing it.
TEST(TraceUninitialisedTest, ReportsToTheToolkitErrorLog) {
  struct Collect : wxLog {
    wxString text;
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { text += msg + "\n"; }
  };
  auto* collect = new Collect;
  wxLog* previous = wxLog::SetActiveTarget(collect);
  TraceSystem::GetInstance()->Trace(1, "f", "op", 1, TS_MESSAGE, "x");
  // wxLog may buffer messages, so they are flushed before checking.
  wxLog::FlushActive();
  EXPECT_TRUE(collect->text.Contains("TraceSystem is not initialized"));
  // The previous target is restored before the collector is deleted, so the toolkit never keeps a
  // pointer to it.
  wxLog::SetActiveTarget(previous);
  delete collect;
}

// The block runs in a death-test child; the empty pattern accepts any standard error output, and
// the parent then reads the log the child wrote into the shared folder.
TEST(TraceFatalTest, AbortWritesStacksAndEndsTheProcess) {
  test::TempDir dir;
  const wxString logPath = dir / "trace log.txt";
  EXPECT_DEATH(
      {
        test::TraceCapture capture(dir.Path());
        auto* ts = TraceSystem::GetInstance();
        ts->TraceEntry(5, "f.cpp", "Outer", 1);
        ts->TraceEntry(5, "f.cpp", "Inner", 2);
        ts->Trace(5, "f.cpp", "Inner", 3, TS_FATALERROR, "disk on fire");
      },
      "");
  const wxString log = test::ReadFileText(logPath);
  // The abort line names the place of the fatal error, then repeats the message and lists the open
  // operations innermost first.
  EXPECT_TRUE(log.Contains(": Error: Aborting due to faltal error at [5:f.cpp:Inner:3]\n"
                           "Error message: disk on fire\nThread call stacks:\n"
                           "\tThread id 5 stack:\n\t\tInner\n\t\tOuter\n"))
      << log;
}

}  // namespace
