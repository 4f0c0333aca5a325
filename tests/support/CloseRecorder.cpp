// A test application with one X window that writes down how it was asked to quit.
//
//   close-recorder DISPLAY [OPTION...]
//
// Its window carries no _NET_WM_PID unless --pid is given, as Tk's and some older
// toolkits' do not. Options:
//   --pid          its window names its process in _NET_WM_PID (and WM_CLIENT_MACHINE);
//   --no-window    it has no window;
//   --hide         asked to close, it unmaps its window and stays (closing to the tray);
//   --withdraw     asked to close, it withdraws its window as the ICCCM says (unmapped,
//                  and a synthetic UnmapNotify to the root for the window manager) and stays;
//   --keep         asked to close, it keeps its window open and stays (it declined, or
//                  shows a save prompt);
//   --no-protocol  its window does not take WM_DELETE_WINDOW.
//
// Prints "ready WINDOW" (the window id in decimal, 0 without a window) once its
// window is mapped, then one line for each request: "WM_DELETE_WINDOW" for the
// window manager's close message (it then exits with status 0 unless it hides,
// withdraws or keeps its window) and "SIGTERM" (it then exits with status 0). A
// failure to start is said on stderr with a status of its own: 2 for a wrong
// command line, 3 for a display it cannot reach.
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

struct Options
{
    bool pid = false;
    bool window = true;
    bool hides = false;
    bool withdraws = false;
    bool keeps = false;
    bool takesClose = true;
};

bool read(int argc, char** argv, Options* options)
{
    for (int i = 2; i < argc; ++i) {
        const char* option = argv[i];
        if (std::strcmp(option, "--pid") == 0)
            options->pid = true;
        else if (std::strcmp(option, "--no-window") == 0)
            options->window = false;
        else if (std::strcmp(option, "--hide") == 0)
            options->hides = true;
        else if (std::strcmp(option, "--withdraw") == 0)
            options->withdraws = true;
        else if (std::strcmp(option, "--keep") == 0)
            options->keeps = true;
        else if (std::strcmp(option, "--no-protocol") == 0)
            options->takesClose = false;
        else
            return false;
    }
    return true;
}

// What Xlib's XWithdrawWindow does: the window manager learns of it even when the
// window was not mapped.
void withdraw(xcb_connection_t* c, xcb_window_t window, xcb_window_t root)
{
    xcb_unmap_window(c, window);
    xcb_unmap_notify_event_t event{};
    event.response_type = XCB_UNMAP_NOTIFY;
    event.event = root;
    event.window = window;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (argc < 2 || !read(argc, argv, &options)) {
        std::fprintf(stderr, "usage: close-recorder DISPLAY [--pid] [--no-window] [--hide] [--withdraw] [--keep] "
                             "[--no-protocol]\n");
        return 2;
    }
    std::signal(SIGTERM, onTerm);
    xcb_connection_t* c = xcb_connect(argv[1], nullptr);
    if (const int error = xcb_connection_has_error(c)) {
        std::fprintf(stderr, "close-recorder: cannot reach display %s (xcb error %d)\n", argv[1], error);
        return 3;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_window_t window = 0;
    xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
    xcb_atom_t deleteWindow = atom(c, "WM_DELETE_WINDOW");
    if (options.window) {
        window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 80, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        if (options.takesClose)
            setProperty(c, window, protocols, XCB_ATOM_ATOM, 32, 1, &deleteWindow);
        if (options.pid) {
            const uint32_t pid = uint32_t(::getpid());
            setProperty(c, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
            char host[256] = {};
            ::gethostname(host, sizeof host - 1);
            setProperty(c, window, atom(c, "WM_CLIENT_MACHINE"), XCB_ATOM_STRING, 8, uint32_t(std::strlen(host)),
                        host);
        }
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
        if (options.hides) {
            xcb_unmap_window(c, window);
            xcb_flush(c);
        } else if (options.withdraws) {
            withdraw(c, window, screen->root);
            xcb_flush(c);
        } else if (!options.keeps) {
            xcb_disconnect(c);
            return 0;
        }
    }
    xcb_disconnect(c);
    return 4;
}
