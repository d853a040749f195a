#!/usr/bin/env bash
# The launcher of the end-to-end and golden tests against the Windows build, under wine:
#   SAMPLES_PROGRAM_LAUNCHER="bash tests/windows/launch.sh BUILD-WINDOWS"
# A program the Windows build has (BUILD-WINDOWS/bin/NAME.exe) runs there in place of
# the native one, with the same arguments, standard streams and directory; the tests'
# own helpers (fault_exec, chart_frame, study_frame, hist_h3_frame) run natively. The
# wine prefix is the Windows build's own (made by its first run), wine's messages off;
# its server stays half a minute after the last program, so that a run starts in a
# tenth of a second, not in a second (a second call finds it there). A run that the test
# gives an X display (DISPLAY) shows the chart's window there, from a prefix of its own.
#
# Asked `--build-lacks` in place of a program, it names what the Windows build lacks
# (tests/support/skip.h): the chart's window is wine's X client, not the Linux viewer
# (x11-viewer: wine ends the viewer on a broken display connection and takes no
# synthetic key or close events without a window manager), a Windows console edits its own lines (no line editor of a native terminal), and a console shows
# code page 866 itself (no IBM866 converter is used). Under wine a POSIX signal never
# reaches the program's console handler (a Windows console's Ctrl-C does), and one it
# cannot ignore (SIGXFSZ) ends wine itself; a POSIX terminal's Ctrl-D is no end of input
# for a Windows console (Ctrl-Z and Enter is). The programs see wine's Windows file
# system: no symbolic links, FIFOs or permission bits of another user (wine will not
# run as another user in this prefix either), and the wine server outside the test's
# mount namespace; and a lock the test holds with flock is not one that LockFileEx
# sees (the programs' own locks hold among themselves, through the wine server). An
# argument reaches the program through wine's conversion to the ANSI code page, so a
# byte that is no character there is not given as it is.
build=$(cd -- "$1" && pwd)
shift
if [[ $1 == --build-lacks ]]; then
  echo "x11-viewer line-editor ibm866 signals terminal posix-files locks argument-bytes"
  exit 0
fi
name=$(basename -- "$1")
if [[ -f $build/bin/$name.exe ]]; then
  export WINEDEBUG=-all
  if [[ -n ${DISPLAY:-} ]]; then
    # A run on an X display (the chart's window) has a prefix of its own. wine's desktop
    # is made by the first program that a server runs, on that program's display, and
    # keeps that display's size: one made without a display never shows a window, and
    # one made on another display gives the wrong screen. So the prefix is made without
    # a display and its server ended, and a display other than the last one (each test
    # has an X server of its own: another name, another server's process, another size)
    # ends the server too.
    export WINEPREFIX=$build/wine-x11
    number=${DISPLAY#*:}
    screen="$DISPLAY $(tr -d ' ' 2>/dev/null <"/tmp/.X${number%%.*}-lock")"
    screen+=" $(timeout 5 xwininfo -root 2>/dev/null | grep -E '^ *(Width|Height|Depth):' | tr -s ' \n' ' ')"
    (
      flock 9
      if [[ ! -f $WINEPREFIX/system.reg ]]; then
        env -u DISPLAY wine cmd /c exit >/dev/null 2>&1
        wineserver -k 2>/dev/null
      fi
      if [[ $(cat "$build/wine-x11.screen" 2>/dev/null) != "$screen" ]]; then
        wineserver -k 2>/dev/null
        echo "$screen" >"$build/wine-x11.screen"
      fi
    ) 9>"$build/wine-x11.lock"
  else
    export WINEPREFIX=$build/wine
  fi
  wineserver -p30 2>/dev/null
  # wine leaves out of the Windows environment a name that does not begin with a
  # letter, as "87": a helper of the Windows build sets it and starts the program.
  if env | grep -q '^87='; then
    exec wine "$build/bin/with_env.exe" "87=$(env | sed -n 's/^87=//p')" "$build/bin/$name.exe" "${@:2}"
  fi
  exec wine "$build/bin/$name.exe" "${@:2}"
fi
exec "$@"
