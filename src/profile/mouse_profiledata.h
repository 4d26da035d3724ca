// The mouse's profile object: DPI stages, pointer settings with the report
// rate, and the correction entries.
#pragma once

#include <vector>

#include "profile/basic_profiledata.h"

namespace corvane {

class CMouseProfiledata : public CBasicProfiledata {
 public:
  // "DPIStages": stage j of the file replaces stage j of the list held here
  // or is appended; stages beyond the file's count keep their values. An
  // absent block leaves list and active index as they are.
  const std::vector<DpiStageRecord>& ReadDpiStages();
  void WriteDpiStages(const std::vector<DpiStageRecord>& stages);
  int ActiveDpiStage() const { return active_dpi_stage_; }
  void SetActiveDpiStage(int stage);
  const std::vector<DpiStageRecord>& DpiStages() const { return dpi_stages_; }
  void SetDpiStages(std::vector<DpiStageRecord> stages) { dpi_stages_ = std::move(stages); }

  // "SystemStages", mouse form, with "ReportStages" (all zero when
  // "SystemStages" is absent).
  MouseSystemStages ReadSystemStages();
  void WriteSystemStages(const MouseSystemStages& stages);
  const MouseSystemStages& SystemStages() const { return system_stages_; }

  // "CorrectInfo" (read only).
  const std::vector<CorrectEntry>& ReadCorrectInfo();

 private:
  std::vector<DpiStageRecord> dpi_stages_;
  int active_dpi_stage_ = 0;
  MouseSystemStages system_stages_;
  std::vector<CorrectEntry> correct_info_;
};

}  // namespace corvane
