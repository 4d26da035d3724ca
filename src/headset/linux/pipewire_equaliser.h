// The equaliser's filter-chain on the session's PipeWire server: loaded in
// this process (it lives as long as the program), reloaded with new gains.
// The first load is waited for, so a chain the server refuses is a failed
// write; later changes go to PipeWire's own thread, the latest one wins.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "headset/linux/equaliser_filter_chain.h"

namespace corvane {

// The nodes the session's server lists now; empty without a server.
std::vector<NodeProperties> pipewire_nodes();

class PipewireEqualiser {
 public:
  // Connects to the session's server and finds the sink of ALSA card `card`;
  // nullptr when no server runs or the card has no sink there.
  static std::unique_ptr<PipewireEqualiser> connect(int card, std::string description);
  ~PipewireEqualiser();
  PipewireEqualiser(const PipewireEqualiser&) = delete;
  PipewireEqualiser& operator=(const PipewireEqualiser&) = delete;

  // Loads the chain with `settings` (reloads it when it is there). False when
  // the server does not take it.
  bool apply(const EqualiserSettings& settings);
  // Waits until the last apply reached the server; its outcome.
  bool wait_applied();
  const std::string& target_sink() const { return target_; }

  struct Impl;

 private:
  explicit PipewireEqualiser(std::unique_ptr<Impl> impl, std::string target, std::string description);
  std::unique_ptr<Impl> impl_;
  std::string target_;
  std::string description_;
};

}  // namespace corvane
