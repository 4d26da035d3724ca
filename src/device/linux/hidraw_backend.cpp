#include "device/linux/hidraw_backend.h"

#include <fcntl.h>
#include <libudev.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "device/hid_interface.h"
#include "device/linux/hidraw_node.h"
#include "device/linux/report_io.h"

namespace corvane {
namespace {

struct UdevDeleter {
  void operator()(udev* u) const { udev_unref(u); }
  void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
  void operator()(udev_device* d) const { udev_device_unref(d); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevDeleter>;

// Owns a descriptor until it is handed on.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// The identity of the node behind a character device number, through sysfs.
std::optional<hidraw::NodeIdentity> identity_of_devnum(dev_t devnum) {
  UdevPtr<udev> context(udev_new());
  if (!context) return std::nullopt;
  UdevPtr<udev_device> device(udev_device_new_from_devnum(context.get(), 'c', devnum));
  if (!device) return std::nullopt;
  const char* subsystem = udev_device_get_subsystem(device.get());
  if (!subsystem || std::strcmp(subsystem, "hidraw") != 0) return std::nullopt;
  return hidraw::read_node_identity(device.get());
}

// Does the node now carry the device and interface that the path's fields
// name? Node numbers are reused, so after an unplug the same node may hold
// another device. A bare node path without fields matches anything.
bool path_names(std::string_view path, const hidraw::NodeIdentity& identity) {
  if (path_vid(path) == 0 && path_pid(path) == 0) return true;
  return path_vid(path) == identity.vendor_id && path_pid(path) == identity.product_id &&
         path_interface(path) == identity.interface_number;
}

HidOpenError open_error_of(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return HidOpenError::no_permission;
    case ENOENT:
    case ENODEV:
    case ENXIO: return HidOpenError::no_device;
    default: return HidOpenError::unreadable;
  }
}

class HidrawHandle : public HidHandle {
 public:
  HidrawHandle(HidDeviceInfo info, std::vector<uint8_t> descriptor, int fd, std::vector<uint8_t> report_ids)
      : info_(std::move(info)), descriptor_(std::move(descriptor)), io_(fd, std::move(report_ids)) {}

  bool valid() const { return io_.valid(); }
  const HidDeviceInfo& info() const override { return info_; }
  std::span<const uint8_t> report_descriptor() const override { return descriptor_; }
  int read(std::span<uint8_t> buffer, int timeout_ms) override { return io_.read(buffer, timeout_ms); }
  int write(std::span<const uint8_t> report, int timeout_ms) override { return io_.write(report, timeout_ms); }
  // hidraw sends what is written to the node as an output report.
  bool set_output_report(std::span<const uint8_t> report) override { return io_.write_now(report); }
  void abort() override { io_.abort(); }

 private:
  HidDeviceInfo info_;
  std::vector<uint8_t> descriptor_;
  hidraw::ReportIo io_;
};

}  // namespace

bool HidrawBackend::enumerate(std::vector<HidDeviceInfo>& out) {
  out.clear();
  UdevPtr<udev> context(udev_new());
  if (!context) return false;
  UdevPtr<udev_enumerate> scan(udev_enumerate_new(context.get()));
  if (!scan || udev_enumerate_add_match_subsystem(scan.get(), "hidraw") < 0 ||
      udev_enumerate_scan_devices(scan.get()) < 0) {
    return false;
  }
  udev_list_entry* entry = nullptr;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(scan.get())) {
    UdevPtr<udev_device> device(udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
    if (!device) continue;  // gone since the scan
    const char* node = udev_device_get_devnode(device.get());
    const auto identity = hidraw::read_node_identity(device.get());
    if (!node || !identity) continue;
    const auto collections = parse_report_descriptor(hidraw::read_sysfs_report_descriptor(identity->hid_syspath));
    if (!collections) continue;  // without its collections the node cannot be addressed
    const bool accessible = ::access(node, R_OK | W_OK) == 0;
    auto infos = hidraw::describe_collections(node, *identity, *collections, accessible);
    out.insert(out.end(), std::make_move_iterator(infos.begin()), std::make_move_iterator(infos.end()));
  }
  return true;
}

std::unique_ptr<HidHandle> HidrawBackend::open(const std::string& path, const HidOpenOptions& options,
                                               HidOpenError* error) {
  const auto fail = [error](HidOpenError why) -> std::unique_ptr<HidHandle> {
    if (error) *error = why;
    return nullptr;
  };
  if (error) *error = HidOpenError::none;
  const std::string node(hid_path_locator(path));

  // hidraw has no share modes, so `exclusive` has nothing to ask for; reads
  // and writes always wait in poll(), so every handle is "overlapped".
  int access_mode = O_RDONLY;
  if (options.write) access_mode = options.read ? O_RDWR : O_WRONLY;
  UniqueFd fd(::open(node.c_str(), access_mode | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) return fail(open_error_of(errno));

  // A path may come from outside the program: only a hidraw node gets further.
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0 || !S_ISCHR(status.st_mode)) return fail(HidOpenError::unreadable);
  int descriptor_size = 0;
  if (::ioctl(fd.get(), HIDIOCGRDESCSIZE, &descriptor_size) < 0 || descriptor_size < 0 ||
      descriptor_size > HID_MAX_DESCRIPTOR_SIZE) {
    return fail(HidOpenError::unreadable);
  }
  hidraw_report_descriptor raw_descriptor{};
  raw_descriptor.size = static_cast<uint32_t>(descriptor_size);
  hidraw_devinfo raw_info{};
  if (::ioctl(fd.get(), HIDIOCGRDESC, &raw_descriptor) < 0 || ::ioctl(fd.get(), HIDIOCGRAWINFO, &raw_info) < 0) {
    return fail(HidOpenError::unreadable);
  }
  std::vector<uint8_t> descriptor(raw_descriptor.value, raw_descriptor.value + raw_descriptor.size);
  const auto collections = parse_report_descriptor(descriptor);
  if (!collections) return fail(HidOpenError::unreadable);

  hidraw::NodeIdentity identity;
  if (auto from_sysfs = identity_of_devnum(status.st_rdev)) {
    identity = std::move(*from_sysfs);
  } else {
    identity.interface_number = path_interface(path);
  }
  identity.vendor_id = static_cast<uint16_t>(raw_info.vendor);
  identity.product_id = static_cast<uint16_t>(raw_info.product);
  if (!path_names(path, identity)) return fail(HidOpenError::no_device);

  // A path without a collection number names the only collection of a node.
  std::size_t collection = path_collection(path);
  if (collection == 0 && collections->size() == 1) collection = 1;
  if (collection == 0 || collection > collections->size()) return fail(HidOpenError::no_device);

  auto info = std::move(hidraw::describe_collections(node, identity, *collections, true)[collection - 1]);
  auto report_ids = (*collections)[collection - 1].report_ids;
  auto handle = std::make_unique<HidrawHandle>(std::move(info), std::move(descriptor), fd.release(),
                                               std::move(report_ids));
  if (!handle->valid()) return fail(HidOpenError::unreadable);
  return handle;
}

bool HidrawBackend::present(const std::string& path) {
  // The test asks for no access rights, so it must not open the node: that
  // would fail for a user without permission and would wake the device.
  // stat() shows that the node is there; its device number then leads through
  // sysfs to the hid device, which exists only while the device is connected
  // and bound, and whose numbers tell a reused node number from ours.
  const std::string node(hid_path_locator(path));
  struct stat status {};
  if (::stat(node.c_str(), &status) != 0 || !S_ISCHR(status.st_mode)) return false;
  const auto identity = identity_of_devnum(status.st_rdev);
  return identity && path_names(path, *identity);
}

}  // namespace corvane
