/*
 * Keeps a connection to the PipeWire server and loads the equaliser's filter-chain through it.
 * PipeWire's callbacks run on a thread loop's own thread, and other threads take that loop's lock
 * before they touch the shared state in Impl. Opening a session lists the server's nodes, from
 * which connect picks the card's sink. The first apply then loads the chain while the caller
 * waits; later ones leave their settings in `pending` and wake the loop thread, which reloads the
 * chain.
 */
#include "headset/linux/pipewire_equaliser.h"

#include <pipewire/impl.h>
#include <pipewire/pipewire.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

#include "platform/log.h"

namespace corvane {

namespace {

// Two seconds for one roundtrip; opening a session makes two, so it can block for nearly four.
constexpr int64_t kServerLimitNs = 2'000'000'000;

// A node bound for its full properties (its global lists only a few).
struct BoundNode {
  uint32_t id = 0;
  pw_node* proxy = nullptr;
  spa_hook listener{};
  std::map<uint32_t, NodeProperties>* nodes = nullptr;
};

void on_node_info(void* data, const pw_node_info* info) {
  auto* node = static_cast<BoundNode*>(data);
  // Info events also report changes such as the node's state; without the props bit the stored
  // properties stay as they are.
  if (info == nullptr || info->props == nullptr || (info->change_mask & PW_NODE_CHANGE_MASK_PROPS) == 0) return;
  NodeProperties props;
  const spa_dict_item* item;
  spa_dict_for_each(item, info->props) props.emplace(item->key, item->value != nullptr ? item->value : "");
  (*node->nodes)[node->id] = std::move(props);
}

const pw_node_events kNodeEvents = [] {
  pw_node_events e{};
  e.version = PW_VERSION_NODE_EVENTS;
  e.info = &on_node_info;
  return e;
}();

}  // namespace

struct PipewireEqualiser::Impl {
  pw_thread_loop* loop = nullptr;
  pw_context* context = nullptr;
  pw_core* core = nullptr;
  pw_registry* registry = nullptr;
  spa_hook core_listener{};
  spa_hook registry_listener{};
  spa_source* event = nullptr;
  pw_impl_module* module = nullptr;
  std::map<uint32_t, NodeProperties> nodes;  // by global id
  // Held by pointer because PipeWire keeps the address of each node's listener and of the node
  // itself, which must not move when the vector grows.
  std::vector<std::unique_ptr<BoundNode>> bound;
  int sync_seq = -1;
  bool synced = false;
  // Never cleared: once set, each apply on this session fails, and only a new connect helps.
  bool broken = false;

  // What the loop thread applies next; guarded by the thread loop's lock.
  std::optional<EqualiserSettings> pending;
  bool last_ok = true;
  std::string target, description;

  // Also cleans up a half-opened session, hence the null checks. The loop stops first, so no
  // callback runs during the teardown and no lock is needed; the lock must not be held here, or
  // the stop could wait forever for the loop thread. The rest goes before what it was built on:
  // proxies before the core, the core before the context, the loop last.
  ~Impl() {
    if (loop != nullptr) pw_thread_loop_stop(loop);
    if (module != nullptr) pw_impl_module_destroy(module);
    if (event != nullptr) pw_loop_destroy_source(pw_thread_loop_get_loop(loop), event);
    for (const auto& node : bound) {
      spa_hook_remove(&node->listener);
      pw_proxy_destroy(reinterpret_cast<pw_proxy*>(node->proxy));
    }
    if (registry != nullptr) {
      spa_hook_remove(&registry_listener);
      pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
    }
    if (core != nullptr) {
      spa_hook_remove(&core_listener);
      pw_core_disconnect(core);
    }
    if (context != nullptr) pw_context_destroy(context);
    if (loop != nullptr) pw_thread_loop_destroy(loop);
  }

  // Called with the loop's lock held: the chain with `settings`, or false.
  bool load(const EqualiserSettings& settings) {
    // The old chain goes first, so this session never has two sinks of the same name. If the new
    // one then fails to load, no chain is left and `module` is null, which sends the next apply
    // down its waiting path.
    if (module != nullptr) {
      pw_impl_module_destroy(module);
      module = nullptr;
    }
    const std::string args = filter_chain_arguments(settings, target, description);
    module = pw_context_load_module(context, "libpipewire-module-filter-chain", args.c_str(), nullptr);
    if (module == nullptr) log::warning(log::Fault::system, "headset equaliser: PipeWire does not load the filter-chain");
    return module != nullptr;
  }

  // Called with the loop's lock held, from another thread: waits until the
  // server has handled everything sent so far. A server that does not answer
  // within the limit is given up, so the caller (the GUI thread) never hangs.
  bool roundtrip() {
    synced = false;
    sync_seq = pw_core_sync(core, PW_ID_CORE, sync_seq);
    timespec limit{};
    // The deadline is computed once, so wakeups meant for something else do not extend it. The
    // wait releases the lock, which lets the loop thread deliver the answer.
    pw_thread_loop_get_time(loop, &limit, kServerLimitNs);
    while (!synced && !broken) {
      if (pw_thread_loop_timed_wait_full(loop, &limit) != 0) {
        log::warning(log::Fault::system, "headset equaliser: the PipeWire server does not answer");
        broken = true;
      }
    }
    return !broken;
  }

  static void on_core_done(void* data, uint32_t id, int seq) {
    auto* self = static_cast<Impl*>(data);
    // An answer to an earlier sync, for instance one that arrives late, must not end the current
    // wait.
    if (id == PW_ID_CORE && seq == self->sync_seq) {
      self->synced = true;
      pw_thread_loop_signal(self->loop, false);
    }
  }
  static void on_core_error(void* data, uint32_t id, int /*seq*/, int res, const char* message) {
    auto* self = static_cast<Impl*>(data);
    // Only a lost connection ends the session; other errors leave it in use.
    if (id != PW_ID_CORE || res != -EPIPE) return;
    log::warning(log::Fault::system, std::string("headset equaliser: the PipeWire server went away: ") +
                                         (message != nullptr ? message : ""));
    self->broken = true;
    pw_thread_loop_signal(self->loop, false);
  }
  static void on_global(void* data, uint32_t id, uint32_t /*permissions*/, const char* type, uint32_t /*version*/,
                        const spa_dict* /*props*/) {
    auto* self = static_cast<Impl*>(data);
    if (type == nullptr || std::string_view(type) != PW_TYPE_INTERFACE_Node) return;
    auto node = std::make_unique<BoundNode>();
    node->id = id;
    node->nodes = &self->nodes;
    node->proxy = static_cast<pw_node*>(pw_registry_bind(self->registry, id, PW_TYPE_INTERFACE_Node, PW_VERSION_NODE, 0));
    if (node->proxy == nullptr) return;
    pw_node_add_listener(node->proxy, &node->listener, &kNodeEvents, node.get());
    self->bound.push_back(std::move(node));
  }
  // An id that is not a node's, or that never reported properties, has no entry, and the erase
  // does nothing.
  static void on_global_remove(void* data, uint32_t id) { static_cast<Impl*>(data)->nodes.erase(id); }
  // A copy of the node list, taken under the loop's lock.
  std::vector<NodeProperties> node_list() {
    pw_thread_loop_lock(loop);
    std::vector<NodeProperties> out;
    // The map runs by ascending global id, so choose_headset_sink meets the node with the lowest
    // id first.
    for (const auto& [id, props] : nodes) out.push_back(props);
    pw_thread_loop_unlock(loop);
    return out;
  }
  // The loop thread: the latest settings, once.
  static void on_event(void* data, uint64_t /*count*/) {
    auto* self = static_cast<Impl*>(data);
    // Quick changes merge: if two settings are stored before this runs, only the second is loaded,
    // and a further wakeup finds nothing pending.
    if (!self->pending) return;
    const EqualiserSettings settings = *self->pending;
    self->pending.reset();
    // No roundtrip here, as this thread would be waiting for an answer that only it can deliver.
    self->last_ok = self->load(settings);
    pw_thread_loop_signal(self->loop, false);
  }
};

namespace {

const pw_core_events kCoreEvents = [] {
  pw_core_events e{};
  e.version = PW_VERSION_CORE_EVENTS;
  e.done = &PipewireEqualiser::Impl::on_core_done;
  e.error = &PipewireEqualiser::Impl::on_core_error;
  return e;
}();

const pw_registry_events kRegistryEvents = [] {
  pw_registry_events e{};
  e.version = PW_VERSION_REGISTRY_EVENTS;
  e.global = &PipewireEqualiser::Impl::on_global;
  e.global_remove = &PipewireEqualiser::Impl::on_global_remove;
  return e;
}();

// A session with the server whose nodes are listed; nullptr without a server.
std::unique_ptr<PipewireEqualiser::Impl> open_session() {
  static std::once_flag init;
  std::call_once(init, [] { pw_init(nullptr, nullptr); });
  auto impl = std::make_unique<PipewireEqualiser::Impl>();
  impl->loop = pw_thread_loop_new("corvane-equaliser", nullptr);
  if (impl->loop == nullptr) return nullptr;
  impl->context = pw_context_new(pw_thread_loop_get_loop(impl->loop), nullptr, 0);
  if (impl->context == nullptr || pw_thread_loop_start(impl->loop) < 0) return nullptr;
  // The loop thread already runs; holding the lock keeps it from dispatching events before the
  // listeners are attached.
  pw_thread_loop_lock(impl->loop);
  impl->core = pw_context_connect(impl->context, nullptr, 0);
  // One roundtrip is not enough: on_global sends its bind requests while the first is under way,
  // so their replies are only certain to be in after the second.
  bool listed = false;
  if (impl->core != nullptr) {
    pw_core_add_listener(impl->core, &impl->core_listener, &kCoreEvents, impl.get());
    impl->registry = pw_core_get_registry(impl->core, PW_VERSION_REGISTRY, 0);
    pw_registry_add_listener(impl->registry, &impl->registry_listener, &kRegistryEvents, impl.get());
    impl->event = pw_loop_add_event(pw_thread_loop_get_loop(impl->loop), &PipewireEqualiser::Impl::on_event, impl.get());
    // The globals, then the bound nodes' properties.
    listed = impl->roundtrip() && impl->roundtrip();
  }
  // Unlocked before the failure return below, which destroys the session and stops its loop.
  pw_thread_loop_unlock(impl->loop);
  if (!listed) {
    log::debug("headset equaliser: no PipeWire server");
    return nullptr;
  }
  return impl;
}

}  // namespace

std::vector<NodeProperties> pipewire_nodes() {
  const std::unique_ptr<PipewireEqualiser::Impl> session = open_session();
  return session ? session->node_list() : std::vector<NodeProperties>{};
}

std::unique_ptr<PipewireEqualiser> PipewireEqualiser::connect(int card, std::string description) {
  std::unique_ptr<Impl> impl = open_session();
  if (!impl) return nullptr;
  impl->description = description;
  const std::optional<std::string> sink = choose_headset_sink(impl->node_list(), card);
  // Written without the lock, which holds because the loop thread reads `target` only in load, and
  // nothing is pending before the first apply.
  if (sink) impl->target = *sink;
  if (!sink) {
    log::debug("headset equaliser: PipeWire has no sink of card " + std::to_string(card));
    return nullptr;
  }
  // Copied out first: the order in which arguments are evaluated is unspecified, so `impl` might
  // already be moved from.
  std::string target = impl->target;
  return std::unique_ptr<PipewireEqualiser>(new PipewireEqualiser(std::move(impl), std::move(target), std::move(description)));
}

PipewireEqualiser::PipewireEqualiser(std::unique_ptr<Impl> impl, std::string target, std::string description)
    : impl_(std::move(impl)), target_(std::move(target)), description_(std::move(description)) {}

PipewireEqualiser::~PipewireEqualiser() = default;

// A queued change returns the result of the load before it, not its own; wait_applied gives the
// real outcome.
bool PipewireEqualiser::apply(const EqualiserSettings& settings) {
  pw_thread_loop_lock(impl_->loop);
  bool ok = !impl_->broken;
  // True before the first load and also after a reload that failed.
  if (ok && impl_->module == nullptr) {
    // The first load is waited for: a chain the server refuses fails the write.
    impl_->pending.reset();
    ok = impl_->load(settings) && impl_->roundtrip();
    impl_->last_ok = ok;
  } else if (ok) {
    impl_->pending = settings;
    pw_loop_signal_event(pw_thread_loop_get_loop(impl_->loop), impl_->event);
    ok = impl_->last_ok;
  }
  pw_thread_loop_unlock(impl_->loop);
  return ok;
}

bool PipewireEqualiser::wait_applied() {
  pw_thread_loop_lock(impl_->loop);
  while (impl_->pending && !impl_->broken) pw_thread_loop_wait(impl_->loop);
  // The loop thread holds the lock from clearing `pending` until last_ok is set, so last_ok
  // belongs to the latest load here. The roundtrip then makes sure that the server has handled it.
  const bool ok = impl_->last_ok && !impl_->broken && impl_->roundtrip();
  pw_thread_loop_unlock(impl_->loop);
  return ok;
}

}  // namespace corvane
