// Choosing one of several boxes: the device list and --device through the simulated box's library,
// bound as the program binds it.
#include "device/BoxList.h"

#include "../device/RecordingSink.h"
#include "BinDir.h"
#include "device/CCaptureLink.h"
#include "device/CDriverBinding.h"
#include "device/DriverPath.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

// Joins the directory that InBinDir supplies with the library name that ProviderLibrary gives for
// "sim". The fixture and the dlopen below both take the path from here, so they work on the same
// library.
std::string SimLibrary() {
    return InBinDir(ProviderLibrary("sim"));
}

class BoxListFixture : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests may use m_binding
    // without checking it again.
    void SetUp() override { ASSERT_TRUE(m_binding.LoadDriver(SimLibrary())) << m_binding.LastError(); }
    // The environment belongs to the whole process, so options left set here would reach the next
    // test.
    void TearDown() override { unsetenv("VANTREL_BOXSIM"); }

    // The first words of the box `device` names, or none when Start fails.
    std::vector<CaptureWord> FirstWords(CD2xxDriver& driver, const std::string& device,
                                        StartFailure* failure) {
        CCaptureLink link(driver, std::chrono::milliseconds(0));
        link.SetDevice(device);
        RecordingSink sink;
        if (!link.Start(CMonitorSetting{}, sink)) {
            *failure = link.LastFailure();
            return {};
        }
        // The link delivers words while this thread waits, so more than 20 may be there by the
        // time it stops.
        EXPECT_TRUE(sink.WaitFor([](const RecordingSink::Record& r) { return r.words.size() >= 20; }));
        link.Stop();
        // Joining before the snapshot fixes the record. It also has to happen before the return,
        // because the sink is declared after the link and so is destroyed first.
        link.Join();
        std::vector<CaptureWord> words = sink.Snapshot().words;
        // Cuts the record to the 20 words waited for. Without this, two runs of the same box would
        // differ in length by chance of timing and could not be compared.
        words.resize(20);
        return words;
    }

    CDriverBinding m_binding;
};

TEST_F(BoxListFixture, ListsTheSimulatedBoxesWithTheOpenOneBusy) {
    struct Case {
        const char* options;
        std::vector<std::string> serials;
    };
    // The last case asks for two boxes and no device at once: nodevice wins, and ListBoxes must
    // still succeed, with an empty list rather than an error.
    const std::vector<Case> cases{
        {"", {"VTSIM0001"}}, {"devices=2", {"VTSIM0001", "VTSIM0002"}}, {"scenario=nodevice,devices=2", {}}};
    for (const Case& c : cases) {
        // The library is already loaded when the options change, so the list has to follow the
        // variable's present value and not the one at loading.
        setenv("VANTREL_BOXSIM", c.options, 1);
        std::vector<BoxInfo> boxes;
        ASSERT_TRUE(ListBoxes(m_binding, boxes)) << c.options;
        std::vector<std::string> serials;
        for (const BoxInfo& box : boxes) {
            serials.push_back(box.serial);
            EXPECT_EQ(box.description, "Vantrel simulated box");
            EXPECT_FALSE(box.busy);
        }
        EXPECT_EQ(serials, c.serials) << c.options;
    }

    setenv("VANTREL_BOXSIM", "devices=2", 1);
    d2xx::Handle handle = nullptr;
    provider::Error error;
    // Holding the second box open is what makes it busy. The list must still show both boxes, in
    // the same order, with only the entry at index 1 marked.
    ASSERT_EQ(OpenBox(m_binding, "VTSIM0002", &handle, error), d2xx::kOk);
    std::vector<BoxInfo> boxes;
    ASSERT_TRUE(ListBoxes(m_binding, boxes));
    ASSERT_EQ(boxes.size(), 2U);
    EXPECT_FALSE(boxes[0].busy);
    EXPECT_TRUE(boxes[1].busy);
    m_binding.Close(handle);
}

TEST_F(BoxListFixture, DeviceBySerialOrIndexOpensThatBoxAndAnUnknownOneIsNamed) {
    setenv("VANTREL_BOXSIM", "devices=2", 1);
    StartFailure failure;
    // The empty name stands for no choice. Its words are the reference: serial VTSIM0001 and index
    // 0 must lead to the same box.
    const std::vector<CaptureWord> first = FirstWords(m_binding, "", &failure);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(FirstWords(m_binding, "VTSIM0001", &failure), first);
    EXPECT_EQ(FirstWords(m_binding, "0", &failure), first);
    // The second box talks a conversation of its own.
    const std::vector<CaptureWord> second = FirstWords(m_binding, "VTSIM0002", &failure);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, first);
    EXPECT_EQ(FirstWords(m_binding, "1", &failure), second);

    // With two boxes the indexes are 0 and 1, so "2" is the first one out of range. The lower-case
    // serial shows that serials are matched exactly.
    for (const std::string unknown : {"VTSIM0009", "2", "vtsim0001"}) {
        // A fresh record for each name, so that values from an earlier failure cannot satisfy the
        // checks.
        StartFailure missing;
        EXPECT_TRUE(FirstWords(m_binding, unknown, &missing).empty()) << unknown;
        EXPECT_EQ(missing.kind, StartFailure::Kind::OpenFailed);
        EXPECT_EQ(missing.status, d2xx::kDeviceNotFound);
        EXPECT_EQ(missing.error.cause, provider::Cause::NoDevice);
        EXPECT_THAT(missing.error.text, HasSubstr(unknown));
    }
}

TEST_F(BoxListFixture, WithoutOpenExTheBoxOfTheSerialIsOpenedByItsIndex) {
    setenv("VANTREL_BOXSIM", "devices=2", 1);
    StartFailure failure;
    const std::vector<CaptureWord> second = FirstWords(m_binding, "VTSIM0002", &failure);
    // dlopen counts its references, so this handle is separate from the hold m_binding has on the
    // library.
    void* library = dlopen(SimLibrary().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    CDriverBinding withoutOpenEx;
    withoutOpenEx.Bind([&](const char* name) {
        // A null answer from the resolver stands for a function the library lacks. Every other
        // name resolves normally, so only the way of opening differs from m_binding.
        return std::strcmp(name, "FT_OpenEx") == 0 ? nullptr : dlsym(library, name);
    });
    EXPECT_FALSE(withoutOpenEx.CanOpenEx());
    EXPECT_EQ(FirstWords(withoutOpenEx, "VTSIM0002", &failure), second);

    // A library with no device list at all reaches device 0 only, and says so for a named box.
    CDriverBinding withoutList;
    withoutList.Bind([&](const char* name) {
        // Hides the names that both begin with FT_ and contain DeviceInfoList:
        // FT_CreateDeviceInfoList is withheld, while FT_Open and FT_OpenEx pass.
        return std::strncmp(name, "FT_", 3) == 0 && std::strstr(name, "DeviceInfoList") != nullptr
                   ? nullptr
                   : dlsym(library, name);
    });
    StartFailure unlisted;
    EXPECT_TRUE(FirstWords(withoutList, "VTSIM0002", &unlisted).empty());
    // The cause is Settings and not NoDevice: without a list nobody can tell whether the named box
    // is there.
    EXPECT_EQ(unlisted.error.cause, provider::Cause::Settings);
    EXPECT_THAT(unlisted.error.text, HasSubstr("VTSIM0002"));
    EXPECT_FALSE(FirstWords(withoutList, "", &unlisted).empty());
    // Both partial bindings hold addresses inside the library, so the handle is released only
    // after the last capture through them.
    dlclose(library);
}

} // namespace
