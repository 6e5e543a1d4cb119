// The libmpv functions the player panel and the edit preview call, forwarded to libmpv opened at the
// first call (engine's media_library.h). Without the library mpv_create gives no player, and every
// other function fails the way it reports failure.

#include <mpv/client.h>
#include <mpv/render.h>

#include "engine/media_library.h"

namespace {

// Each libmpv function is named once here and expanded twice, into a pointer member of MpvApi and
// into a resolve call, so adding a name gives it both. Its forwarder below still has to be written
// by hand.
#define QVC_MPV_FUNCTIONS(X)                  \
    X(mpv_error_string)                       \
    X(mpv_free)                               \
    X(mpv_create)                             \
    X(mpv_initialize)                         \
    X(mpv_terminate_destroy)                  \
    X(mpv_set_option_string)                  \
    X(mpv_command)                            \
    X(mpv_command_async)                      \
    X(mpv_command_node_async)                 \
    X(mpv_set_property)                       \
    X(mpv_set_property_string)                \
    X(mpv_set_property_async)                 \
    X(mpv_get_property_async)                 \
    X(mpv_get_property)                       \
    X(mpv_get_property_string)                \
    X(mpv_observe_property)                   \
    X(mpv_wait_event)                         \
    X(mpv_set_wakeup_callback)                \
    X(mpv_hook_add)                           \
    X(mpv_hook_continue)                      \
    X(mpv_render_context_create)              \
    X(mpv_render_context_set_update_callback) \
    X(mpv_render_context_update)              \
    X(mpv_render_context_render)              \
    X(mpv_render_context_get_info)            \
    X(mpv_render_context_free)

// decltype takes the pointer type from the declaration in the mpv headers, so a pointer cannot
// disagree with the function it forwards to.
#define QVC_POINTER(name) decltype(&::name) name = nullptr;
// Uses the names lib and f, which are the parameters of the lambda in Mpv.
#define QVC_RESOLVE(name) lib.Resolve(#name, f.name);

struct MpvApi {
    QVC_MPV_FUNCTIONS(QVC_POINTER)
};

// libmpv's file name carries its client interface's major version.
#if MPV_CLIENT_API_VERSION >> 16 == 2
constexpr const char* kMpvSoname = "libmpv.so.2";
#elif MPV_CLIENT_API_VERSION >> 16 == 1
// MPV_CLIENT_API_VERSION keeps the major version above its lower 16 bits, so any 1.x header shifts
// down to 1 and picks this name.
constexpr const char* kMpvSoname = "libmpv.so.1";
#else
#error "a libmpv client interface of an unknown major version"
#endif

// The function-local static is initialised once, on the first call from any thread. The same
// pointer, null or not, then serves every later call, so OpenMediaLibrary runs at most once.
const MpvApi* Mpv()
{
    static const MpvApi* const api = OpenMediaLibrary<MpvApi>(kMpvSoname, [](auto& lib, auto& f) {
        QVC_MPV_FUNCTIONS(QVC_RESOLVE)
    });
    return api;
}

// Static text, so a caller may keep the pointer and never frees it.
constexpr const char* kUnavailableText = "libmpv is not available";
// What a handle's event queue holds without the library: nothing.
mpv_event g_noEvent{};

}  // namespace

const char* mpv_error_string(int error)
{
    // Every forwarder asks Mpv() first and treats a null result as the library being absent.
    const auto* f = Mpv();
    return f ? f->mpv_error_string(error) : kUnavailableText;
}

void mpv_free(void* data)
{
    // Without the library nothing this file returned could need freeing, since
    // mpv_get_property_string then gives null.
    if (const auto* f = Mpv())
        f->mpv_free(data);
}

mpv_handle* mpv_create(void)
{
    const auto* f = Mpv();
    // A null handle is how callers learn that no player can be made.
    return f ? f->mpv_create() : nullptr;
}

int mpv_initialize(mpv_handle* ctx)
{
    const auto* f = Mpv();
    // MPV_ERROR_UNINITIALIZED is a negative mpv error code, so callers that test for a negative
    // result see a failure without a special case.
    return f ? f->mpv_initialize(ctx) : MPV_ERROR_UNINITIALIZED;
}

void mpv_terminate_destroy(mpv_handle* ctx)
{
    if (const auto* f = Mpv())
        f->mpv_terminate_destroy(ctx);
}

int mpv_set_option_string(mpv_handle* ctx, const char* name, const char* data)
{
    const auto* f = Mpv();
    return f ? f->mpv_set_option_string(ctx, name, data) : MPV_ERROR_UNINITIALIZED;
}

int mpv_command(mpv_handle* ctx, const char** args)
{
    const auto* f = Mpv();
    return f ? f->mpv_command(ctx, args) : MPV_ERROR_UNINITIALIZED;
}

int mpv_command_async(mpv_handle* ctx, uint64_t reply_userdata, const char** args)
{
    const auto* f = Mpv();
    return f ? f->mpv_command_async(ctx, reply_userdata, args) : MPV_ERROR_UNINITIALIZED;
}

int mpv_command_node_async(mpv_handle* ctx, uint64_t reply_userdata, mpv_node* args)
{
    const auto* f = Mpv();
    return f ? f->mpv_command_node_async(ctx, reply_userdata, args) : MPV_ERROR_UNINITIALIZED;
}

int mpv_set_property(mpv_handle* ctx, const char* name, mpv_format format, void* data)
{
    const auto* f = Mpv();
    return f ? f->mpv_set_property(ctx, name, format, data) : MPV_ERROR_UNINITIALIZED;
}

int mpv_set_property_string(mpv_handle* ctx, const char* name, const char* data)
{
    const auto* f = Mpv();
    return f ? f->mpv_set_property_string(ctx, name, data) : MPV_ERROR_UNINITIALIZED;
}

int mpv_set_property_async(mpv_handle* ctx, uint64_t reply_userdata, const char* name, mpv_format format, void* data)
{
    const auto* f = Mpv();
    return f ? f->mpv_set_property_async(ctx, reply_userdata, name, format, data) : MPV_ERROR_UNINITIALIZED;
}

int mpv_get_property_async(mpv_handle* ctx, uint64_t reply_userdata, const char* name, mpv_format format)
{
    const auto* f = Mpv();
    return f ? f->mpv_get_property_async(ctx, reply_userdata, name, format) : MPV_ERROR_UNINITIALIZED;
}

int mpv_get_property(mpv_handle* ctx, const char* name, mpv_format format, void* data)
{
    const auto* f = Mpv();
    return f ? f->mpv_get_property(ctx, name, format, data) : MPV_ERROR_UNINITIALIZED;
}

char* mpv_get_property_string(mpv_handle* ctx, const char* name)
{
    const auto* f = Mpv();
    // Null, as libmpv itself returns when it cannot read the property.
    return f ? f->mpv_get_property_string(ctx, name) : nullptr;
}

int mpv_observe_property(mpv_handle* mpv, uint64_t reply_userdata, const char* name, mpv_format format)
{
    const auto* f = Mpv();
    return f ? f->mpv_observe_property(mpv, reply_userdata, name, format) : MPV_ERROR_UNINITIALIZED;
}

mpv_event* mpv_wait_event(mpv_handle* ctx, double timeout)
{
    const auto* f = Mpv();
    // A zero-initialised event has event_id MPV_EVENT_NONE, the same as libmpv's answer on a
    // timeout, so an event loop finds nothing to handle. This one object is shared by every
    // handle.
    return f ? f->mpv_wait_event(ctx, timeout) : &g_noEvent;
}

void mpv_set_wakeup_callback(mpv_handle* ctx, void (*cb)(void* d), void* d)
{
    // Without the library the callback is never registered and so is never called.
    if (const auto* f = Mpv())
        f->mpv_set_wakeup_callback(ctx, cb, d);
}

int mpv_hook_add(mpv_handle* ctx, uint64_t reply_userdata, const char* name, int priority)
{
    const auto* f = Mpv();
    return f ? f->mpv_hook_add(ctx, reply_userdata, name, priority) : MPV_ERROR_UNINITIALIZED;
}

int mpv_hook_continue(mpv_handle* ctx, uint64_t id)
{
    const auto* f = Mpv();
    return f ? f->mpv_hook_continue(ctx, id) : MPV_ERROR_UNINITIALIZED;
}

int mpv_render_context_create(mpv_render_context** res, mpv_handle* mpv, mpv_render_param* params)
{
    const auto* f = Mpv();
    // res is left as the caller passed it.
    return f ? f->mpv_render_context_create(res, mpv, params) : MPV_ERROR_UNINITIALIZED;
}

void mpv_render_context_set_update_callback(mpv_render_context* ctx, mpv_render_update_fn callback, void* callback_ctx)
{
    if (const auto* f = Mpv())
        f->mpv_render_context_set_update_callback(ctx, callback, callback_ctx);
}

uint64_t mpv_render_context_update(mpv_render_context* ctx)
{
    const auto* f = Mpv();
    // Zero flags mean no frame is ever reported as needing a render.
    return f ? f->mpv_render_context_update(ctx) : 0;
}

int mpv_render_context_render(mpv_render_context* ctx, mpv_render_param* params)
{
    const auto* f = Mpv();
    return f ? f->mpv_render_context_render(ctx, params) : MPV_ERROR_UNINITIALIZED;
}

int mpv_render_context_get_info(mpv_render_context* ctx, mpv_render_param param)
{
    const auto* f = Mpv();
    return f ? f->mpv_render_context_get_info(ctx, param) : MPV_ERROR_UNINITIALIZED;
}

void mpv_render_context_free(mpv_render_context* ctx)
{
    if (const auto* f = Mpv())
        f->mpv_render_context_free(ctx);
}
