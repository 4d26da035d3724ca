// The grab thread: every 100 ms it lists the HID interfaces, claims each
// supported one whose slot is free, and tests that claimed ones still open.
// What it finds reaches the main thread as sent calls, in order.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "device/hid_backend.h"
#include "device/slot_list.h"
#include "platform/main_loop.h"
#include "platform/stoppable_thread.h"

namespace corvane {

class DiscoveryHandler {
 public:
  virtual ~DiscoveryHandler() = default;
  virtual void on_device_add(size_t slot) = 0;
  virtual void on_device_lost(size_t slot) = 0;
  // Posted once, after the first pass, also when nothing was found.
  virtual void on_product_message() = 0;
};

inline constexpr std::chrono::milliseconds kDiscoveryPeriod{100};

class DeviceDiscovery {
 public:
  DeviceDiscovery(HidBackend& backend, MainLoop& loop, SlotList& slots, DiscoveryHandler& handler)
      : backend_(backend), loop_(loop), slots_(slots), handler_(handler) {}
  ~DeviceDiscovery() { stop(); }
  DeviceDiscovery(const DeviceDiscovery&) = delete;
  DeviceDiscovery& operator=(const DeviceDiscovery&) = delete;

  void start();
  StopOutcome stop(std::chrono::milliseconds limit = std::chrono::milliseconds(1000));
  bool running() const { return thread_.running(); }

  // One pass of the thread: claim what is new, free what went away. False
  // when the interfaces could not be listed (the thread then ends).
  bool run_pass();

 private:
  bool claim_new_interfaces();
  void send_to_main(MainLoop::Task task);
  bool stop_requested();
  void release_lost_interfaces();
  void run();
  bool wait_stop(std::chrono::milliseconds duration);

  HidBackend& backend_;
  MainLoop& loop_;
  SlotList& slots_;
  DiscoveryHandler& handler_;
  bool first_pass_done_ = false;

  StoppableThread thread_;
  // The product message is posted, not sent: it may outlive this object.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace corvane
