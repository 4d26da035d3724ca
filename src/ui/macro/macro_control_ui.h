// The macro editor of a device page ("macro_panel"): the kind's macro list,
// the selected macro's events with their delays, recording through the main
// window's keyboard and mouse grab, the device's macro memory in use.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "macro/macro_edit.h"
#include "macro/macro_mouse_table.h"
#include "macro/macro_recorder.h"
#include "macro/macro_store.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QCheckBox;

namespace corvane {

class CTarnUSBDevice;
class CRedioMacroButtonUI;

class CMacroControlUI : public QWidget {
  Q_OBJECT
 public:
  using MessageSink = std::function<void(const QString& key, std::optional<int> number)>;
  using AskSink = std::function<bool(const QString& key)>;

  CMacroControlUI(CTarnUSBDevice& device, MessageSink show_message, AskSink ask, QWidget* parent = nullptr);
  ~CMacroControlUI() override;

  // Called after a macro was added, renamed, imported or deleted: the key
  // assignment's macro choice follows.
  void set_list_changed(std::function<void()> changed) { list_changed_ = std::move(changed); }

  // The operations of the editor's controls.
  void LoadList();
  void SelectMacro(int row);
  void AddMacro();
  void RenameMacro();
  void DeleteMacro();
  void ImportMacro(const QString& path);
  void ExportMacro(const QString& path);
  void SaveMacro(bool reordering = false);
  void CancelEdit();
  void MoveEvent(EventMove where);
  void DeleteEvent();
  void DeleteAllEvents();
  void InsertMouseButton(uint8_t button, ButtonInsert what);
  void InsertMove(MoveDirection direction);
  void Undo();
  void BeginRecording(RecordMode mode, InsertPosition position);
  void EndRecording();
  bool recording() const { return recorder_.recording(); }
  // The entry points the grab feeds while a recording runs.
  void record_key(bool press, int evdev_code);
  void record_mouse(bool press, uint8_t button, QPoint global_position);

  const MacroEventList& event_list() const { return list_; }
  const MacroStore& store() const { return store_; }
  int selected_macro() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The memory in use may have changed on the key tab meanwhile.
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  void show_events();
  void show_capacity();
  void show_recorded(size_t index);
  void remember();  // an undo step before an edit
  void edited();    // the event list changed: show it and save
  // Recording locks the device choice and the key tab as well as the list.
  void lock_outside(bool locked);

  CTarnUSBDevice& device_;
  MessageSink show_message_;
  AskSink ask_;
  std::function<void()> list_changed_;
  MacroStore store_;
  MacroRecorder recorder_;
  MacroEventList list_;
  std::vector<MacroEventList> undo_;
  QListWidget* names_ = nullptr;
  QLineEdit* name_box_ = nullptr;
  QListWidget* actions_ = nullptr;
  QLabel* capacity_ = nullptr;
  QLabel* empty_hint_ = nullptr;  // what to do while the event list is empty
  QCheckBox* fixed_check_ = nullptr;
  QLineEdit* fixed_edit_ = nullptr;
  QPushButton* start_ = nullptr;
  CRedioMacroButtonUI* stop_ = nullptr;
  std::vector<QLineEdit*> move_edits_;
  std::vector<std::pair<QPointer<QWidget>, bool>> locked_;  // with their state before the recording
};

}  // namespace corvane
