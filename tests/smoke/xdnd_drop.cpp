/* xdnd-drop WINDOW FILE...: drops the files on WINDOW as a file manager
 * does, by the XDND protocol (version 5): XdndEnter with text/uri-list,
 * XdndPosition over the window's middle, XdndDrop once the window said it
 * accepts, and the file URIs served from the XdndSelection on request.
 * Prints "finished: success" or "finished: refused" when the window ends
 * the drop; exit status 0 only for success, 1 when the window is not
 * XDND-aware, refuses, or says nothing within the bound (every wait is a
 * bound against a test that would hang, not a measure). */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>

enum { kXdndVersion = 5, kBoundSeconds = 20 };

static Display* display;
static Window source, target;
static Atom aware, enter, position, status, drop, finished, selection, uriList, actionCopy;

static void sendMessage(Atom type, long l1, long l2, long l3, long l4) {
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.display = display;
  e.xclient.window = target;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)source;
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(display, target, False, NoEventMask, &e);
  XFlush(display);
}

/* The next event, or 0 when none came within the bound. */
static int nextEvent(XEvent* e) {
  for (int waited = 0; waited < kBoundSeconds * 10; ++waited) {
    if (XPending(display)) {
      XNextEvent(display, e);
      return 1;
    }
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(ConnectionNumber(display), &fds);
    struct timeval tenth = {0, 100000};
    select(ConnectionNumber(display) + 1, &fds, NULL, NULL, &tenth);
  }
  return 0;
}

/* "file:///a%20b" for "/a b": every byte but the unreserved ones escaped. */
static void appendUri(char* out, size_t size, const char* path) {
  char absolute[4096];
  if (path[0] != '/' && realpath(path, absolute)) path = absolute;
  size_t n = strlen(out);
  n += (size_t)snprintf(out + n, size - n, "file://");
  for (const unsigned char* p = (const unsigned char*)path; *p && n + 4 < size; ++p) {
    if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ||
        strchr("/-_.~", *p))
      out[n++] = (char)*p;
    else
      n += (size_t)snprintf(out + n, size - n, "%%%02X", *p);
  }
  snprintf(out + n, size - n, "\r\n");
}

static void serveSelection(const XSelectionRequestEvent* request, const char* uris) {
  XEvent reply;
  memset(&reply, 0, sizeof reply);
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request->requestor;
  reply.xselection.selection = request->selection;
  reply.xselection.target = request->target;
  reply.xselection.time = request->time;
  reply.xselection.property = None;
  if (request->target == uriList) {
    XChangeProperty(display, request->requestor, request->property, uriList, 8, PropModeReplace,
                    (const unsigned char*)uris, (int)strlen(uris));
    reply.xselection.property = request->property;
  }
  XSendEvent(display, request->requestor, False, NoEventMask, &reply);
  XFlush(display);
}

static int isAware(void) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = NULL;
  if (XGetWindowProperty(display, target, aware, 0, 1, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) != Success || !data || count == 0) {
    if (data) XFree(data);
    return 0;
  }
  const long version = *(long*)data;
  XFree(data);
  printf("XdndAware %ld\n", version);
  return version >= kXdndVersion;
}

static long middleOnRoot(void) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, target, &attributes);
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, target, DefaultRootWindow(display), attributes.width / 2,
                        attributes.height / 2, &x, &y, &child);
  return ((long)x << 16) | (y & 0xFFFF);
}

static void internAtoms(void) {
  aware = XInternAtom(display, "XdndAware", False);
  enter = XInternAtom(display, "XdndEnter", False);
  position = XInternAtom(display, "XdndPosition", False);
  status = XInternAtom(display, "XdndStatus", False);
  drop = XInternAtom(display, "XdndDrop", False);
  finished = XInternAtom(display, "XdndFinished", False);
  selection = XInternAtom(display, "XdndSelection", False);
  uriList = XInternAtom(display, "text/uri-list", False);
  actionCopy = XInternAtom(display, "XdndActionCopy", False);
}

/* Plays the drop once the window is known to take it; the exit status. */
static int playDrop(const char* uris) {
  XSetSelectionOwner(display, selection, source, CurrentTime);
  sendMessage(enter, (long)kXdndVersion << 24, (long)uriList, None, None);
  sendMessage(position, 0, middleOnRoot(), CurrentTime, (long)actionCopy);
  int dropped = 0;
  XEvent e;
  while (nextEvent(&e)) {
    if (e.type == SelectionRequest) {
      serveSelection(&e.xselectionrequest, uris);
    } else if (e.type == ClientMessage && e.xclient.message_type == status && !dropped) {
      if (!(e.xclient.data.l[1] & 1)) {
        printf("refused at the position\n");
        return 1;
      }
      sendMessage(drop, 0, CurrentTime, 0, 0);
      dropped = 1;
    } else if (e.type == ClientMessage && e.xclient.message_type == finished) {
      const int success = (e.xclient.data.l[1] & 1) != 0;
      printf("finished: %s\n", success ? "success" : "refused");
      return success ? 0 : 1;
    }
  }
  printf("the window did not answer\n");
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: xdnd-drop WINDOW FILE...\n");
    return 2;
  }
  display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "xdnd-drop: no display\n");
    return 1;
  }
  target = (Window)strtoul(argv[1], NULL, 0);
  source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  internAtoms();
  static char uris[65536];
  for (int i = 2; i < argc; ++i) appendUri(uris, sizeof uris, argv[i]);
  if (!isAware()) {
    printf("the window is not XDND-aware (version %d)\n", kXdndVersion);
    return 1;
  }
  const int result = playDrop(uris);
  XCloseDisplay(display);
  return result;
}
