// usbfs emulation for one USB device node: answers the ioctls that libusb issues on
// /dev/bus/usb/BBB/DDD, keeps submitted URBs until the model completes them and hands them
// back through REAPURBNDELAY, as the kernel's usbfs driver does.
#pragma once

#include <umockdev.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "emulator/event_log.h"
#include "emulator/usb_function.h"

namespace emu {

class UsbfsDevice {
  public:
    UsbfsDevice(UsbFunction &function, EventLog &log);
    ~UsbfsDevice();
    UsbfsDevice(const UsbfsDevice &) = delete;
    UsbfsDevice &operator=(const UsbfsDevice &) = delete;

    // Creates the umockdev handler and attaches it to `devnode` of the test bed.
    bool attach(UMockdevTestbed *testbed, const char *devnode);

    // Serialises access to the model (the handler runs in the test bed's worker thread).
    std::mutex &mutex() { return mutex_; }

  private:
    struct Urb;

    static gboolean on_ioctl(UMockdevIoctlBase *base, UMockdevIoctlClient *client, gpointer self);
    static void on_vanished(UMockdevIoctlBase *base, UMockdevIoctlClient *client, gpointer self);

    void handle(UMockdevIoctlClient *client);
    // CLAIMINTERFACE, DISCONNECT_CLAIM and RELEASEINTERFACE.
    void claim(UMockdevIoctlClient *client, unsigned long request, UMockdevIoctlData *arg);
    void submit_urb(UMockdevIoctlClient *client, UMockdevIoctlData *arg);
    void reap_urb(UMockdevIoctlClient *client, UMockdevIoctlData *arg);
    void discard_urb(UMockdevIoctlClient *client, UMockdevIoctlData *arg);
    void run_control(Urb &urb);
    // Gives waiting interrupt IN URBs the replies the model has ready.
    void deliver_interrupt_replies();
    void drop_urbs_of(UMockdevIoctlClient *client);

    UsbFunction &function_;
    EventLog &log_;
    std::mutex mutex_;
    UMockdevIoctlBase *handler_ = nullptr;
    std::deque<std::unique_ptr<Urb>> urbs_;  // submitted and not yet reaped, in order
    bool vanished_ = false;
    std::map<unsigned, UMockdevIoctlClient *> claims_;  // interface -> the client holding it
};

}  // namespace emu
