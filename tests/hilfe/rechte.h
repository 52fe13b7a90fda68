#pragma once
// Tests of files the system may not read, also when the tests run as root.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testhilfe {

// While it lives, this thread and the threads it starts are held to the permission bits as the
// files' owner is: root loses the capabilities that let it read and enter every folder. With
// `wie_jeder_andere` it also loses the one that lets it change entries of other users, so that
// in a sticky folder it may remove only its own.
struct OhneUmgehungDerRechte {
    __user_cap_header_struct kopf{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct vorher[2]{};
    explicit OhneUmgehungDerRechte(bool wie_jeder_andere = false) {
        ::syscall(SYS_capget, &kopf, vorher);
        __user_cap_data_struct ohne[2] = {vorher[0], vorher[1]};
        ohne[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        if (wie_jeder_andere) ohne[0].effective &= ~(1u << CAP_FOWNER);
        ::syscall(SYS_capset, &kopf, ohne);
    }
    ~OhneUmgehungDerRechte() { ::syscall(SYS_capset, &kopf, vorher); }
    OhneUmgehungDerRechte(const OhneUmgehungDerRechte&) = delete;
    OhneUmgehungDerRechte& operator=(const OhneUmgehungDerRechte&) = delete;
};

}  // namespace testhilfe
