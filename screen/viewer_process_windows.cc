// The chart viewer's process on Windows (viewer_process.h): chart_viewer.exe from the
// program's own folder, started by CreateProcessW with an anonymous pipe each way and
// the program's standard error, and no other handle. It is in a job that ends it when
// the program's last handle to the job closes, so a program killed outright takes its
// viewer along, as on Linux.
//
// An anonymous pipe cannot be waited on: a report is looked for between short slices,
// which the viewer's own end cuts short. The commands' pipe holds four frames and a run
// sends one, so a command is written at once and never waits for the viewer.
#include "screen/viewer_process.h"

#include <windows.h>

#include <string>
#include <vector>

#include "screen/screen_backend.h"
#include "screen/viewer_protocol.h"

namespace samples {

namespace {

constexpr wchar_t ViewerName[] = L"chart_viewer.exe";
constexpr DWORD CommandPipeBytes = 4 * (1 + viewer::FrameBytes);
constexpr DWORD SliceMilliseconds = 5;
constexpr DWORD ReapMilliseconds = 2000;

struct Viewer {
  HANDLE process = nullptr;
  HANDLE job = nullptr;
  HANDLE commands = nullptr;  // to its standard input
  HANDLE reports = nullptr;   // from its standard output
};
Viewer child;

void closeHandle(HANDLE& h) {
  if (h != nullptr) ::CloseHandle(h);
  h = nullptr;
}

// The viewer beside the program's own executable; "" when it is not there.
std::wstring viewerPath() {
  std::wstring self(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (n == 0) return L"";
    if (n < self.size()) {
      self.resize(n);
      break;
    }
    self.resize(self.size() * 2);
  }
  const std::size_t slash = self.find_last_of(L"\\/");
  const std::wstring path =
      (slash == std::wstring::npos ? std::wstring() : self.substr(0, slash + 1)) + ViewerName;
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return L"";
  return path;
}

ScreenError refusal(DWORD error, ScreenError otherwise) {
  if (error == ERROR_TOO_MANY_OPEN_FILES) return ScreenError::NoDescriptor;
  if (error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY ||
      error == ERROR_COMMITMENT_LIMIT || error == ERROR_NO_SYSTEM_RESOURCES)
    return ScreenError::NoMemory;
  return otherwise;
}

// An inheritable copy of h, for the viewer; nullptr when there is none to give.
HANDLE inheritable(HANDLE h) {
  HANDLE copy = nullptr;
  if (h == nullptr || h == INVALID_HANDLE_VALUE ||
      !::DuplicateHandle(::GetCurrentProcess(), h, ::GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
    return nullptr;
  return copy;
}

// The viewer started with exactly the handles given; the process, or nullptr with the
// system's error in *error.
HANDLE startWith(const std::wstring& path, HANDLE in, HANDLE out, HANDLE err, DWORD* error) {
  HANDLE inherited[3] = {in, out, err};
  const DWORD count = err != nullptr ? 3 : 2;
  SIZE_T size = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<ULONGLONG> attributes((size + sizeof(ULONGLONG) - 1) / sizeof(ULONGLONG));
  STARTUPINFOEXW info{};
  info.StartupInfo.cb = sizeof info;
  info.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  info.StartupInfo.hStdInput = in;
  info.StartupInfo.hStdOutput = out;
  info.StartupInfo.hStdError = err;
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
  const bool listed =
      size > 0 && ::InitializeProcThreadAttributeList(list, 1, 0, &size) &&
      ::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                  count * sizeof(HANDLE), nullptr, nullptr);
  if (listed) info.lpAttributeList = list;
  std::wstring commandLine = L"\"" + path + L"\"";
  PROCESS_INFORMATION started{};
  const DWORD flags = CREATE_SUSPENDED | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0);
  const BOOL ok = ::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags,
                                   nullptr, nullptr, &info.StartupInfo, &started);
  *error = ok ? 0 : ::GetLastError();
  if (listed) ::DeleteProcThreadAttributeList(list);
  if (!ok) return nullptr;
  // In the job before it runs a single instruction; a program that is in a job of its
  // own that allows no other may still start it, only without the job.
  if (child.job != nullptr && !::AssignProcessToJobObject(child.job, started.hProcess))
    closeHandle(child.job);
  ::ResumeThread(started.hThread);
  ::CloseHandle(started.hThread);
  return started.hProcess;
}

HANDLE viewerEndsWithTheProgram() {
  const HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    ::CloseHandle(job);
    return nullptr;
  }
  return job;
}

}  // namespace

// The viewer asks the desktop itself (and says NoDisplay where there is none).
bool viewerDisplayMayBeThere() { return true; }

ScreenError startViewerProcess() {
  const std::wstring path = viewerPath();
  if (path.empty()) return ScreenError::NoViewer;
  HANDLE viewerIn = nullptr, viewerOut = nullptr;
  if (!::CreatePipe(&viewerIn, &child.commands, nullptr, CommandPipeBytes))
    return refusal(::GetLastError(), ScreenError::NoMemory);
  if (!::CreatePipe(&child.reports, &viewerOut, nullptr, 0)) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(viewerIn);
    endViewerProcess();
    return refusal(error, ScreenError::NoMemory);
  }
  // The viewer's ends alone are inherited, and only by the viewer.
  ::SetHandleInformation(viewerIn, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  ::SetHandleInformation(viewerOut, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  HANDLE viewerErr = inheritable(::GetStdHandle(STD_ERROR_HANDLE));
  child.job = viewerEndsWithTheProgram();
  DWORD error = 0;
  child.process = startWith(path, viewerIn, viewerOut, viewerErr, &error);
  ::CloseHandle(viewerIn);
  ::CloseHandle(viewerOut);
  closeHandle(viewerErr);
  if (child.process == nullptr) {
    endViewerProcess();
    return refusal(error, ScreenError::NoViewer);
  }
  return ScreenError::Ok;
}

void endViewerProcess() {
  closeHandle(child.commands);
  closeHandle(child.reports);
  if (child.process != nullptr) {
    ::TerminateProcess(child.process, 0);
    ::WaitForSingleObject(child.process, ReapMilliseconds);
  }
  closeHandle(child.process);
  closeHandle(child.job);
}

bool viewerProcessRunning() { return child.process != nullptr; }

long writeToViewer(const void* bytes, std::size_t n) {
  DWORD written = 0;
  const DWORD ask = n > CommandPipeBytes ? CommandPipeBytes : static_cast<DWORD>(n);
  if (!::WriteFile(child.commands, bytes, ask, &written, nullptr)) return -1;
  return static_cast<long>(written);
}

int readFromViewer(char* byte) {
  DWORD available = 0;
  if (!::PeekNamedPipe(child.reports, nullptr, 0, nullptr, &available, nullptr)) return -1;
  if (available == 0) return 0;
  DWORD got = 0;
  return ::ReadFile(child.reports, byte, 1, &got, nullptr) && got == 1 ? 1 : -1;
}

ViewerWait awaitViewer(bool toWrite, long milliseconds) {
  if (toWrite) return ViewerWait::Ready;  // the write itself takes what it is given
  const ULONGLONG start = ::GetTickCount64();
  for (;;) {
    if (screenInterruptRequested()) return ViewerWait::Interrupted;
    DWORD available = 0;
    if (!::PeekNamedPipe(child.reports, nullptr, 0, nullptr, &available, nullptr) || available > 0)
      return ViewerWait::Ready;
    const ULONGLONG spent = ::GetTickCount64() - start;
    if (spent >= static_cast<ULONGLONG>(milliseconds)) return ViewerWait::TimedOut;
    // The viewer's end wakes the slice at once; its last report is then still there.
    ::WaitForSingleObject(child.process, SliceMilliseconds);
  }
}

int viewerReportDescriptor() { return -1; }

}  // namespace samples
