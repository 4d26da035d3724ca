// The main window's same-mode lighting: one effect (breathing, static,
// blink, colour cycle or off) that drives every key of every connected
// device whose same-mode flag is set, while their own effects pause.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "device/led_colour.h"
#include "lighting/lighting_thread.h"

namespace corvane {
class CTarnUSBDevice;
}

namespace corvane::lighting {

enum class SameModeType : uint8_t { breathing = 0, fixed = 1, blink = 2, cycle = 3, off = 4 };

struct SameModeSetting {
  SameModeType type = SameModeType::fixed;
  uint8_t brightness = 5, speed = 0, direction = 1, multicolour = 0;
  uint8_t red = 255, green = 255, blue = 255;
};

inline constexpr std::chrono::milliseconds kSameModeIdleWait{1000};

class SameModeLighting {
 public:
  ~SameModeLighting() { stop(); }
  void set_setting(const SameModeSetting& setting);
  // The devices it may drive (the main window's device objects); each is
  // driven only while connected with its same-mode flag set.
  void set_devices(std::vector<CTarnUSBDevice*> devices);

  // One pass: false when no device follows same-mode lighting (the thread
  // then waits kSameModeIdleWait).
  bool pass(int64_t now_ms);
  void start();
  StopOutcome stop();
  bool running() const { return thread_.running(); }

 private:
  std::mutex mutex_;
  SameModeSetting setting_;
  std::vector<CTarnUSBDevice*> devices_;
  uint8_t phase_ = 0;
  uint8_t colour_index_ = 0;
  bool on_ = false;
  int64_t last_toggle_ms_ = 0;
  int counter_ = 0;
  LedColour colour_;
  LightingThread thread_;
};

}  // namespace corvane::lighting
