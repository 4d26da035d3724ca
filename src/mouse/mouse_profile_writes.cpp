// The mouse's profile writes for its worker: the settings block, the macros'
// events and the key table's inputs are taken on the main thread; the
// worker only exchanges them with the mouse.
#include "device/profile_selection.h"
#include "macro/macro_upload.h"
#include "mouse/mouse_device.h"

namespace corvane {
namespace {

class MouseProfileWrites final : public WorkerProfileWrites {
 public:
  MouseProfileWrites(DeviceLink& link, std::function<int()> config, std::vector<int> macro_numbers, MouseKeyWrite keys,
                     std::function<void(const MouseKeyWrite&)> keep)
      : link_(link),
        config_(std::move(config)),
        macro_numbers_(std::move(macro_numbers)),
        keys_(std::move(keys)),
        keep_(std::move(keep)) {}

  int WriteConfig() override { return config_(); }
  std::vector<int> CollectMacros() override { return macro_numbers_; }
  // The events of these macros were read when the writes were made.
  int WriteMacros(const std::vector<int>& /*macros*/) override {
    keys_.macro_result = upload_macro_image(link_, keys_.info, keys_.macros, link_.on_receiver());
    return keys_.macro_result;
  }
  int WriteCurrentKeyTable(int /*block_index*/) override { return write_mouse_key_table(link_, keys_); }
  bool DeviceAttached() const override { return link_.connected(); }
  bool BehindReceiver() const override { return link_.on_receiver(); }
  void Keep() override { keep_(keys_); }

 private:
  DeviceLink& link_;
  std::function<int()> config_;
  std::vector<int> macro_numbers_;
  MouseKeyWrite keys_;
  std::function<void(const MouseKeyWrite&)> keep_;
};

}  // namespace

std::shared_ptr<WorkerProfileWrites> CTarnMouseDevice::ProfileWritesForWorker() {
  std::function<int()> config = ConfigWriteJob();
  std::vector<int> macros = CollectMacros();
  MouseKeyWrite keys = key_write(key_list(), true);
  return std::make_shared<MouseProfileWrites>(command_link(), std::move(config), std::move(macros), std::move(keys),
                                              [this](const MouseKeyWrite& done) { set_device_info(done.info); });
}

}  // namespace corvane
