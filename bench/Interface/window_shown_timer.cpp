// Starts a program and tells how long it took until its window with a given
// title was mapped on the X display, and how much processor time the program
// had used by then. Used by startup_bench.sh for both the program and its
// yardstick, so that both are timed the same way.
//
//   window_shown_timer TITLE_PREFIX TIMEOUT_MS PROGRAM [ARG...]
//
// Prints "MILLISECONDS CPU_MILLISECONDS" and exits 0 once a top-level window
// whose title starts with TITLE_PREFIX is mapped; the program is then ended.
// Exits 1 when the program ends or the time runs out first. The X server
// reports the mapping as it happens, so nothing is polled: the measurement
// takes no processor time from the program it measures.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace {

double NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// User and system time of a process and its reaped children, in ms.
double CpuMs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t end = text.rfind(')');  // the command name may hold spaces
  if (end == std::string::npos) return -1;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  double ticks = 0;
  // Fields 3.. after the name: state is 3; utime, stime, cutime, cstime are 14-17.
  for (int number = 3; number <= 17 && fields >> field; ++number)
    if (number >= 14) ticks += std::atof(field.c_str());
  return ticks * 1e3 / sysconf(_SC_CLK_TCK);
}

std::string Title(Display* display, Window window) {
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
      title = name;
      XFree(name);
    }
  }
  return title;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }  // windows may vanish meanwhile

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s TITLE_PREFIX TIMEOUT_MS PROGRAM [ARG...]\n", argv[0]);
    return 2;
  }
  const std::string prefix = argv[1];
  const double timeout = std::atof(argv[2]);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const double start = NowMs();
  const pid_t child = fork();
  if (child == 0) {
    close(ConnectionNumber(display));
    // What the program prints is not part of the figures.
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    execvp(argv[3], argv + 3);
    _exit(127);
  }

  const Atom wmName = XA_WM_NAME;
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  std::set<Window> mapped;
  int result = 1;
  double shownAfter = 0, cpu = 0;
  while (result != 0) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "%s ended before its window was shown\n", argv[3]);
      return 1;
    }
    if (NowMs() - start > timeout) {
      std::fprintf(stderr, "no window titled \"%s...\" after %.0f ms\n", prefix.c_str(), timeout);
      break;
    }
    if (!XPending(display)) {
      pollfd wait = {ConnectionNumber(display), POLLIN, 0};
      poll(&wait, 1, 20);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    Window candidate = None;
    if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
      // A title set after the mapping must be seen too.
      XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask);
    } else if (event.type == MapNotify && event.xmap.event == root) {
      mapped.insert(event.xmap.window);
      candidate = event.xmap.window;
    } else if (event.type == UnmapNotify || event.type == DestroyNotify) {
      mapped.erase(event.type == UnmapNotify ? event.xunmap.window : event.xdestroywindow.window);
    } else if (event.type == PropertyNotify &&
               (event.xproperty.atom == wmName || event.xproperty.atom == netName) &&
               mapped.count(event.xproperty.window)) {
      candidate = event.xproperty.window;
    }
    if (candidate != None && Title(display, candidate).compare(0, prefix.size(), prefix) == 0 &&
        !prefix.empty()) {
      shownAfter = NowMs() - start;
      cpu = CpuMs(child);
      result = 0;
    }
  }

  kill(child, SIGTERM);
  int status = 0;
  for (int i = 0; i < 300 && waitpid(child, &status, WNOHANG) == 0; ++i) usleep(10000);
  if (waitpid(child, &status, WNOHANG) == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  if (result == 0) std::printf("%.0f %.0f\n", shownAfter, cpu);
  XCloseDisplay(display);
  return result;
}
