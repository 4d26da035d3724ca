// The headset's audio chip as its configuration library presents it: two
// output and two capture endpoints, properties kept in memory, every call
// recorded, and faults that a test arms (a failing init, a short feature
// reply, a property that fails to read or write, the n-th call failing).
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "headset/headset_config_library.h"

namespace corvane {

struct SimChipCall {
  EndpointDescriptor endpoint;
  std::string property;
  int mode = 0;                 // 0 read, 1 write
  std::vector<int32_t> channel;
  double value = 0;             // what a write carried (float or integer)
  int result = 0;
};

class SimHeadsetChip final : public HeadsetConfigLibrary {
 public:
  // Endpoints the chip lists: output index 1 (type 1, flag 1) is the
  // headphones, capture index 1 (type 2) the microphone.
  static constexpr EndpointDescriptor kOutput{{7, 1, 0, 1}};
  static constexpr EndpointDescriptor kMicrophone{{7, 2, 1, 1}};

  SimHeadsetChip();

  // --- Faults.
  void set_init_result(int result) { init_result_ = result; }
  void set_output_count(int n) { output_count_ = n; }
  void set_support_feature(const std::string& text) { support_feature_ = text; }
  // Every call of the property in this mode (0 read, 1 write) fails.
  void fail_property(const std::string& property, int mode) { failing_.insert({property, mode}); }
  // The n-th property call from now (1 = the next) fails.
  void fail_call(int n) { fail_at_ = calls_made_ + n; }
  // The property reads as unset until it is written.
  void forget(const std::string& property);

  // --- What happened.
  std::vector<SimChipCall> calls() const;
  void clear_calls();
  // The property's stored value on the endpoint that holds it.
  std::optional<double> value(const std::string& property) const;

  // HeadsetConfigLibrary
  int ConfLibInit() override { return init_result_; }
  void CreateDeviceList() override { list_built_ = true; }
  int GetDeviceCount(int direction, int& count) override;
  int GetDeviceById(int direction, int index, EndpointDescriptor& out) override;
  int PropertyControl(EndpointDescriptor endpoint, std::string_view property, PropertyValue& value,
                      ChannelSelector channel, int mode) override;

 private:
  int read(const std::string& property, PropertyValue& value) const;

  mutable std::mutex mutex_;
  int init_result_ = 0;
  int output_count_ = 2;
  bool list_built_ = false;
  std::string support_feature_ = "127,1,0,0,2,0,3";
  std::set<std::pair<std::string, int>> failing_;
  long calls_made_ = 0;
  long fail_at_ = -1;
  std::map<std::string, double> output_;
  std::map<std::string, double> microphone_;
  std::vector<SimChipCall> calls_;
};

}  // namespace corvane
