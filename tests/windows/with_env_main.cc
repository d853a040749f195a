// with_env NAME=VALUE PROGRAM [ARGUMENT...]: PROGRAM run with NAME set to VALUE (empty
// included), its standard handles and exit code its own. The launcher of the tests
// under wine starts a program so when the environment holds "87", a name that wine does
// not pass from a POSIX parent to a Windows process, as it does not begin with a letter.
#include <windows.h>

#include <string>

namespace {

// The rest of a command line after its first word (quoted or not) and the blanks after.
const wchar_t* afterWord(const wchar_t* p) {
  bool quoted = false;
  for (; *p != L'\0'; ++p) {
    if (*p == L'"') quoted = !quoted;
    if (!quoted && (*p == L' ' || *p == L'\t')) break;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}

}  // namespace

int main() {
  const wchar_t* setting = afterWord(::GetCommandLineW());
  const wchar_t* command = afterWord(setting);
  std::wstring word(setting, command);
  while (!word.empty() && (word.back() == L' ' || word.back() == L'\t')) word.pop_back();
  if (!word.empty() && word.front() == L'"') word = word.substr(1, word.size() - 2);
  const std::size_t equals = word.find(L'=');
  if (equals == std::wstring::npos || *command == L'\0') return 2;
  ::SetEnvironmentVariableW(word.substr(0, equals).c_str(), word.substr(equals + 1).c_str());
  std::wstring line(command);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION child{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                        &child))
    return 127;
  ::WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 1;
  ::GetExitCodeProcess(child.hProcess, &code);
  return static_cast<int>(code);
}
