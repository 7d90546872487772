/*
 * Watches the X server's top-level windows through an xcb connection of its own, separate from the
 * one Qt draws with. The constructor selects substructure notifications on the root and hands that
 * connection's socket to a QSocketNotifier. ReadEvents then empties the event queue into Handle,
 * which turns create and map events into one WindowMapped per window and destroy events of watched
 * windows into WindowDestroyed. Queries that block for a reply call DrainLater, because xcb may
 * queue events while it waits. Save-set, unmap, reparent and map requests go through Qt's
 * connection instead of the watcher's own.
 */
#include "platform/X11WindowWatcher.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// The keysym the constructor looks for in the keyboard mapping; PointerState reports whether the
// key that carries it is held down.
constexpr xcb_keysym_t kEscapeSym = 0xff1b;

// Interns the atom, creating it when the server has none (only_if_exists is 0); a failed request
// yields XCB_ATOM_NONE. The call blocks for its reply.
xcb_atom_t Atom(xcb_connection_t *C, const char *Name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, quint16(strlen(Name)), Name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return atom;
}

// Reads up to MaxWords 32-bit units of the property, so the default of 1024 caps it at 4096 bytes.
// The byte length is the item count times the format size: three items of format 32 give 12 bytes.
// An absent property or a failed request gives an empty array.
QByteArray Property(xcb_connection_t *C, xcb_window_t W, xcb_atom_t Name, xcb_atom_t Type, quint32 MaxWords = 1024)
{
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(C, xcb_get_property(C, 0, W, Name, Type, 0, MaxWords), nullptr);
    QByteArray value;
    if (reply && reply->type != XCB_ATOM_NONE)
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply) * (reply->format / 8));
    free(reply);
    return value;
}

// The connection Qt draws with: a save-set belongs to the connection whose windows
// the captured window lives in.
xcb_connection_t *QtConnection()
{
    // Null when there is no application object or Qt is not running on X11; KeepAlive and Release
    // then send nothing.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

// The watcher's own connection, plus the atoms and the keycode looked up once on it. C stays null
// when connecting failed, and every query method checks it first.
struct X11WindowWatcher::TConnection
{
    xcb_connection_t *C = nullptr;
    xcb_window_t Root = 0;
    xcb_atom_t WmClass = 0, WmName = 0, NetWmName = 0, Utf8 = 0, WmProtocols = 0, WmDelete = 0;
    xcb_keycode_t Escape = 0;
    std::unique_ptr<QSocketNotifier> Notifier;

    // The notifier goes before the disconnect, so it never watches a descriptor that xcb has
    // closed.
    ~TConnection()
    {
        Notifier.reset();
        if (C)
            xcb_disconnect(C);
    }
};

bool X11WindowWatcher::Available() { return QtConnection() != nullptr; }

X11WindowWatcher::X11WindowWatcher(QObject *Parent) : QObject(Parent), F(std::make_unique<TConnection>())
{
    if (!Available())
        return;
    int screenNumber = 0;
    // A null display name takes the display from the environment and sets screenNumber to its
    // default screen.
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    // On failure xcb_connect returns an error object rather than null, so both cases are checked.
    // C then stays null and IsOpen reports false.
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return;
    }
    F->C = c;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the default screen, whose root window is the one watched.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    F->Root = screens.data->root;
    F->WmClass = XCB_ATOM_WM_CLASS;
    F->WmName = XCB_ATOM_WM_NAME;
    F->NetWmName = Atom(c, "_NET_WM_NAME");
    F->Utf8 = Atom(c, "UTF8_STRING");
    F->WmProtocols = Atom(c, "WM_PROTOCOLS");
    F->WmDelete = Atom(c, "WM_DELETE_WINDOW");

    const xcb_setup_t *setup = xcb_get_setup(c);
    // The mapping holds keysyms_per_keycode entries for each keycode from min_keycode up. The
    // first keycode with the escape keysym in any column is kept. Escape stays 0 when no keycode
    // has it, which turns off the keymap check in PointerState.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    if (xcb_get_keyboard_mapping_reply_t *map = xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, quint8(count)), nullptr)) {
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
        for (int k = 0; k < count && !F->Escape; ++k)
            for (int s = 0; s < map->keysyms_per_keycode; ++s)
                if (syms[k * map->keysyms_per_keycode + s] == kEscapeSym)
                    F->Escape = xcb_keycode_t(setup->min_keycode + k);
        free(map);
    }

    // Passive: only structure notifications, which any number of clients may ask for.
    const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Substructure notify on the root brings create, map and destroy events of the root's direct
    // children. Event masks are kept per client, so this selection sits beside the window
    // manager's own.
    xcb_change_window_attributes(c, F->Root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    // The notifier wakes only on new socket data; events already pulled into xcb's queue need
    // DrainLater.
    F->Notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    connect(F->Notifier.get(), &QSocketNotifier::activated, this, [this] { ReadEvents(); });
}

X11WindowWatcher::~X11WindowWatcher() = default;

bool X11WindowWatcher::IsOpen() const { return F->C != nullptr; }
quint32 X11WindowWatcher::Root() const { return F->Root; }

void X11WindowWatcher::ReadEvents()
{
    // Cleared first, so a DrainLater called from inside Handle queues another pass for the events
    // its own queries pulled in.
    FDrainQueued = false;
    if (!F->C)
        return;
    // Without blocking, xcb_poll_for_event returns the queued events and then whatever the socket
    // holds. Each event is freed after Handle.
    while (xcb_generic_event_t *event = xcb_poll_for_event(F->C)) {
        Handle(event);
        free(event);
    }
}

// Replies waited for elsewhere may have pulled events into xcb's queue, where the
// socket notifier no longer sees them.
void X11WindowWatcher::DrainLater()
{
    // Only one pass is pending at a time: any number of queries made before the event loop runs
    // share one zero-delay timer.
    if (FDrainQueued)
        return;
    FDrainQueued = true;
    QTimer::singleShot(0, this, [this] { ReadEvents(); });
}

void X11WindowWatcher::Handle(void *Event)
{
    auto *event = static_cast<xcb_generic_event_t *>(Event);
    // The top bit marks an event sent by another client; masking it off treats sent events like
    // real ones.
    switch (event->response_type & 0x7f) {
    case XCB_CREATE_NOTIFY: {
        auto *e = reinterpret_cast<xcb_create_notify_event_t *>(event);
        // Only direct children of the root are taken; override-redirect windows such as menus and
        // tooltips are skipped.
        if (e->parent != F->Root || e->override_redirect)
            return;
        // Its own map and destroy notifications follow it into a window manager's frame.
        const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        // Once a window manager reparents the window, the root stops reporting it, so this
        // connection selects the window's own structure events.
        xcb_change_window_attributes(F->C, e->window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(F->C);
        // It may have been mapped before the mask took effect.
        if (xcb_get_window_attributes_reply_t *a =
                xcb_get_window_attributes_reply(F->C, xcb_get_window_attributes(F->C, e->window), nullptr)) {
            // A window already mapped before the mask took effect sends no MapNotify to this
            // connection. Because Consider ignores repeats, a later MapNotify for the same window
            // does no harm.
            if (a->map_state != XCB_MAP_STATE_UNMAPPED)
                Consider(e->window);
            free(a);
        }
        // The blocking attributes query may have pulled events into the queue.
        DrainLater();
        return;
    }
    case XCB_MAP_NOTIFY: {
        auto *e = reinterpret_cast<xcb_map_notify_event_t *>(event);
        // Map events come both from the root, for direct children, and from the window's own mask
        // after reparenting; both reach Consider.
        if (!e->override_redirect)
            Consider(e->window);
        return;
    }
    case XCB_DESTROY_NOTIFY: {
        auto *e = reinterpret_cast<xcb_destroy_notify_event_t *>(event);
        // Forgetting the id lets a later window that reuses it be reported again; only watched
        // windows are signalled.
        FSeen.remove(e->window);
        if (FWatched.remove(e->window))
            emit WindowDestroyed(e->window);
        return;
    }
    default:
        return;
    }
}

void X11WindowWatcher::Consider(quint32 Window)
{
    // FSeen makes WindowMapped fire once per window id, however many map events arrive before the
    // window is destroyed.
    if (FSeen.contains(Window))
        return;
    FSeen.insert(Window);
    emit WindowMapped(Window);
}

X11WindowWatcher::TWindowInfo X11WindowWatcher::Info(quint32 Window)
{
    TWindowInfo info;
    info.Window = Window;
    if (!F->C)
        return info;
    xcb_connection_t *c = F->C;
    // Asks the X-Resource extension for the local PID of the window's client. With no reply, Pid
    // stays 0; when several values carry the PID mask, the last one wins.
    xcb_res_client_id_spec_t pidQuery{Window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    if (xcb_res_query_client_ids_reply_t *ids =
            xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &pidQuery), nullptr)) {
        for (auto it = xcb_res_query_client_ids_ids_iterator(ids); it.rem; xcb_res_client_id_value_next(&it))
            if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
                xcb_res_client_id_value_value_length(it.data) >= 1)
                info.Pid = *xcb_res_client_id_value_value(it.data);
        free(ids);
    }
    // WM_CLASS holds the instance and then the class, each ended by a zero byte, so splitting
    // gives them in that order plus an empty tail. An empty instance becomes a null string.
    const QList<QByteArray> names = Property(c, Window, F->WmClass, XCB_ATOM_STRING).split('\0');
    info.Instance = names.value(0).isEmpty() ? QString() : QString::fromLocal8Bit(names.value(0));
    info.Class = names.size() > 1 ? QString::fromLocal8Bit(names.value(1)) : QString();
    // _NET_WM_NAME as UTF-8 comes first; WM_NAME as Latin-1 is used only when that is empty or
    // absent.
    info.Title = QString::fromUtf8(Property(c, Window, F->NetWmName, F->Utf8));
    if (info.Title.isEmpty())
        info.Title = QString::fromLatin1(Property(c, Window, F->WmName, XCB_ATOM_STRING));
    DrainLater();
    return info;
}

void X11WindowWatcher::Watch(quint32 Window)
{
    if (!F->C)
        return;
    // The structure mask on the window itself makes its DestroyNotify arrive wherever the window
    // is reparented. Handle signals it only while the id is in FWatched.
    FWatched.insert(Window);
    const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(F->C, Window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(F->C);
}

// Only the id is forgotten and the event mask stays, so a later destroy still clears FSeen but
// sends no signal.
void X11WindowWatcher::Unwatch(quint32 Window) { FWatched.remove(Window); }

void X11WindowWatcher::KeepAlive(quint32 Window, bool Keep)
{
    if (xcb_connection_t *qt = QtConnection()) {
        // Keep chooses insert or delete.
        xcb_change_save_set(qt, Keep ? XCB_SET_MODE_INSERT : XCB_SET_MODE_DELETE, Window);
        xcb_flush(qt);
    }
}

void X11WindowWatcher::AskToClose(quint32 Window)
{
    if (!F->C)
        return;
    // WM_PROTOCOLS is a list of 32-bit atoms. A 12-byte value holds three, read at offsets 0, 4
    // and 8, and trailing bytes short of four are ignored.
    const QByteArray protocols = Property(F->C, Window, F->WmProtocols, XCB_ATOM_ATOM);
    bool understands = false;
    for (int i = 0; i + 4 <= protocols.size(); i += 4)
        understands |= *reinterpret_cast<const xcb_atom_t *>(protocols.constData() + i) == F->WmDelete;
    if (understands) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = Window;
        message.type = F->WmProtocols;
        message.data.data32[0] = F->WmDelete;
        message.data.data32[1] = XCB_CURRENT_TIME;
        // Sent to the window with an empty event mask, which delivers the message to the window's
        // own client.
        xcb_send_event(F->C, 0, Window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    } else {
        // Without the protocol, the server closes the client's connection, which takes down all of
        // that client's windows.
        xcb_kill_client(F->C, Window);
    }
    xcb_flush(F->C);
    DrainLater();
}

QPoint X11WindowWatcher::ScreenPosition(quint32 Window)
{
    QPoint at;
    if (!F->C)
        return at;
    xcb_connection_t *c = F->C;
    // Translates the window's own origin into root coordinates; a failed request leaves (0, 0).
    if (auto *to = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, Window, F->Root, 0, 0), nullptr)) {
        at = QPoint(to->dst_x, to->dst_y);
        free(to);
    }
    DrainLater();
    return at;
}

void X11WindowWatcher::Release(quint32 Window, QPoint At, bool Visible)
{
    xcb_connection_t *c = QtConnection();
    if (!c || !F->C)
        return;
    // An invisible release is unmapped before the reparent, so it never shows at the root; a
    // visible one is mapped only once it sits at At.
    if (!Visible)
        xcb_unmap_window(c, Window);
    // X window positions are 16-bit, so the coordinates are cut to that range.
    xcb_reparent_window(c, Window, F->Root, qint16(At.x()), qint16(At.y()));
    if (Visible)
        xcb_map_window(c, Window);
    xcb_flush(c);
}

quint32 X11WindowWatcher::ParentOf(quint32 Window)
{
    if (!F->C)
        return 0;
    quint32 parent = 0;
    // A window that no longer exists gives no reply, so the result is 0.
    if (auto *tree = xcb_query_tree_reply(F->C, xcb_query_tree(F->C, Window), nullptr)) {
        parent = tree->parent;
        free(tree);
    }
    DrainLater();
    return parent;
}

X11WindowWatcher::TPointerState X11WindowWatcher::PointerState()
{
    TPointerState state;
    if (!F->C)
        return state;
    xcb_connection_t *c = F->C;
    // Walks down with QueryPointer from the root, following the child under the pointer for at
    // most eight levels. It stops at the first window with a WM_CLASS, or when no child contains
    // the pointer; without such a window, Window stays 0.
    xcb_window_t at = F->Root;
    // Down from the root to the window that names its class (a frame of a window
    // manager names none).
    for (int depth = 0; depth < 8; ++depth) {
        xcb_query_pointer_reply_t *p = xcb_query_pointer_reply(c, xcb_query_pointer(c, at), nullptr);
        if (!p)
            break;
        if (depth == 0)
            state.Control = (p->mask & XCB_MOD_MASK_CONTROL) != 0;
        const xcb_window_t child = p->child;
        free(p);
        if (child == XCB_WINDOW_NONE)
            break;
        at = child;
        // A 64-word read is enough to tell whether WM_CLASS is present.
        if (!Property(c, at, F->WmClass, XCB_ATOM_STRING, 64).isEmpty()) {
            state.Window = at;
            break;
        }
    }
    if (F->Escape)
        if (auto *keys = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr)) {
            // The keymap is a 256-bit array with bit k for keycode k; keycode 9, for example, is
            // bit 1 of byte 1.
            state.Escape = (keys->keys[F->Escape / 8] >> (F->Escape % 8)) & 1;
            free(keys);
        }
    DrainLater();
    return state;
}
