/*
 * Lists the boxes a driver reports and opens one of them by name. OpenBox fetches a fresh list
 * through ListBoxes on each call with a name, looks for the name as a serial number, then as an
 * index, and opens the match by serial number or by its position in that list.
 */
#include "device/BoxList.h"

#include "device/UserText.h"

#include <algorithm>
#include <cstring>

namespace {

// A fixed field of the list, cut at its first zero byte (or at its end when it has none).
template <std::size_t N> [[nodiscard]] std::string Field(const char (&text)[N]) {
    // strnlen stops at N, so a field filled to its end without a zero byte is not read past.
    return std::string(text, strnlen(text, N));
}

[[nodiscard]] bool IsIndex(const std::string& text) {
    // At most six digits, so std::stoul can neither throw nor overflow on a text that passes.
    return !text.empty() && text.size() <= 6 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

bool ListBoxes(CD2xxDriver& driver, std::vector<BoxInfo>& boxes, d2xx::Status* status) {
    boxes.clear();
    d2xx::Dword count = 0;
    d2xx::Status result = driver.CreateDeviceInfoList(&count);
    std::vector<d2xx::DeviceListInfoNode> nodes;
    if (result == d2xx::kOk && count != 0) {
        nodes.resize(count);
        result = driver.GetDeviceInfoList(nodes.data(), &count);
        // The second call may change `count`. The list shrinks to a smaller count but never grows,
        // so no entry beyond those handed to the driver is taken.
        nodes.resize(std::min<std::size_t>(count, nodes.size()));
    }
    if (status != nullptr) {
        *status = result;
    }
    if (result != d2xx::kOk) {
        return false;
    }
    for (const d2xx::DeviceListInfoNode& node : nodes) {
        boxes.push_back(
            {Field(node.SerialNumber), Field(node.Description), (node.Flags & d2xx::kFlagOpened) != 0});
    }
    return true;
}

d2xx::Status OpenBox(CD2xxDriver& driver, const std::string& device, d2xx::Handle* handle,
                     provider::Error& error) {
    error = {};
    if (device.empty()) {
        return driver.Open(0, handle);
    }
    std::vector<BoxInfo> boxes;
    d2xx::Status listed = d2xx::kOk;
    if (!ListBoxes(driver, boxes, &listed)) {
        error = {provider::Cause::Settings,
                 usertext::Compose(QT_TRANSLATE_NOOP("UserText", "このドライバは装置の一覧を出せないため、"
                                                                 "--device %1 の装置を選べません。"),
                                   {device})};
        return listed == d2xx::kOk ? d2xx::kNotSupported : listed;
    }
    // A serial number that looks like an index still names its own box.
    auto found =
        std::find_if(boxes.begin(), boxes.end(), [&](const BoxInfo& box) { return box.serial == device; });
    // The index is tried only when no serial number matched. With four boxes "3" picks the last
    // one; with three it matches nothing and ends in the error below.
    if (found == boxes.end() && IsIndex(device) && std::stoul(device) < boxes.size()) {
        found = boxes.begin() + static_cast<std::ptrdiff_t>(std::stoul(device));
    }
    if (found == boxes.end()) {
        error = {provider::Cause::NoDevice,
                 usertext::Compose(QT_TRANSLATE_NOOP("UserText",
                                                     "装置 %1 が見つかりません（%2 台の装置があります。"
                                                     "vantrel --list-devices で一覧を表示します）。"),
                                   {device, std::to_string(boxes.size())})};
        return d2xx::kDeviceNotFound;
    }
    if (driver.CanOpenEx() && !found->serial.empty()) {
        std::string serial = found->serial;
        return driver.OpenEx(serial.data(), d2xx::kOpenBySerialNumber, handle);
    }
    // Reached without FT_OpenEx or when the box reports no serial number. The position in `boxes`
    // serves as the device index, so the list must keep the driver's order.
    return driver.Open(static_cast<int>(found - boxes.begin()), handle);
}
