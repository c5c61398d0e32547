#pragma once

// The web flow window on WebKitGTK: a second GtkWindow, child of the main
// window, whose web view has an ephemeral data store of its own (no cookie of
// the main view, nothing kept after it), no script message handler (so no
// IPC bridge), every navigation and new-window request put to the flow's
// handlers, and every download cancelled.
//
// GTK is touched on the main thread only: calls from other threads go
// through the main-loop door and wait for their step's result, and the
// window is destroyed on the main loop whichever thread lets go of it last.
// The cookie calls wait for WebKit's asynchronous answer and so must not be
// made on the main thread.

#include <filesystem>
#include <memory>
#include <optional>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "desktop/linux/interface_look.h"
#include "dispatch/answer.h"
#include "site/flow/window_shell.h"

namespace quv::desktop::linux_host {

class GtkFlowShell final : public site::flow::WindowShell {
public:
    // `parent` is the window "main" and `look` its interface's language and
    // theme; `outbox` carries events to it. `extra_ca` is the endpoints' extra
    // authority (test builds pointing at loopback fakes); a page whose
    // certificate chains to it is shown.
    GtkFlowShell(GtkWindow* parent, const InterfaceLook& look, dispatch::Outbox& outbox,
        std::optional<std::filesystem::path> extra_ca)
        : m_parent(parent)
        , m_look(look)
        , m_outbox(outbox)
        , m_extra_ca(std::move(extra_ca))
    {
    }

    std::shared_ptr<site::flow::FlowWindow> flow_window() override;
    Result<std::shared_ptr<site::flow::FlowWindow>> create_flow_window(
        const site::flow::FlowWindowSpec& spec, site::flow::FlowHandlers handlers) override;
    void emit(const std::string& name, nlohmann::ordered_json payload) override;

private:
    GtkWindow* m_parent;
    const InterfaceLook& m_look;
    dispatch::Outbox& m_outbox;
    std::optional<std::filesystem::path> m_extra_ca;
    // Read and written on the main thread only. A window asked to close no
    // longer counts as open, so a new one can be made while it goes.
    std::weak_ptr<site::flow::FlowWindow> m_current;
};

} // namespace quv::desktop::linux_host
