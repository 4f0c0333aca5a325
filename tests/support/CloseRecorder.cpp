// A test application with one X window that writes down how it was asked to quit.
//
//   close-recorder DISPLAY [MODE]
//
// MODE is one of:
//   (none)         it quits when its window is asked to close;
//   --no-window    it has no window;
//   --hide         asked to close, it hides its window and stays (closing to the tray);
//   --keep         asked to close, it keeps its window open and stays (it declined);
//   --no-protocol  its window does not take WM_DELETE_WINDOW.
//
// Prints "ready WINDOW" (the window id in decimal, 0 without a window) once its
// window is mapped, then one line for each request: "WM_DELETE_WINDOW" for the
// window manager's close message (it then exits with status 0 unless it hides or
// keeps its window) and "SIGTERM" (it then exits with status 0).
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

void onTerm(int)
{
    static const char text[] = "SIGTERM\n";
    (void)!::write(STDOUT_FILENO, text, sizeof text - 1);
    ::_exit(0);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_NONE);
    std::free(reply);
    return found;
}

void setProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type, int format,
                 uint32_t count, const void* data)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, uint8_t(format), count, data);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    std::signal(SIGTERM, onTerm);
    const char* mode = argc > 2 ? argv[2] : "";
    const bool withWindow = std::strcmp(mode, "--no-window") != 0;
    const bool hides = std::strcmp(mode, "--hide") == 0;
    const bool keeps = std::strcmp(mode, "--keep") == 0;
    const bool takesClose = std::strcmp(mode, "--no-protocol") != 0;
    xcb_connection_t* c = xcb_connect(argv[1], nullptr);
    if (xcb_connection_has_error(c))
        return 3;
    xcb_window_t window = 0;
    xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
    xcb_atom_t deleteWindow = atom(c, "WM_DELETE_WINDOW");
    if (withWindow) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 80, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        if (takesClose)
            setProperty(c, window, protocols, XCB_ATOM_ATOM, 32, 1, &deleteWindow);
        const uint32_t pid = uint32_t(::getpid());
        setProperty(c, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        setProperty(c, window, atom(c, "WM_CLIENT_MACHINE"), XCB_ATOM_STRING, 8, uint32_t(std::strlen(host)), host);
        xcb_map_window(c, window);
    }
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::printf("ready %u\n", window);
    std::fflush(stdout);

    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const bool closing = (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE
                             && reinterpret_cast<xcb_client_message_event_t*>(event)->type == protocols
                             && reinterpret_cast<xcb_client_message_event_t*>(event)->data.data32[0] == deleteWindow;
        std::free(event);
        if (!closing)
            continue;
        std::printf("WM_DELETE_WINDOW\n");
        std::fflush(stdout);
        if (hides) {
            xcb_unmap_window(c, window);
            xcb_flush(c);
        } else if (!keeps) {
            xcb_disconnect(c);
            return 0;
        }
    }
    xcb_disconnect(c);
    return 4;
}
