/*
 * Answers the usbfs ioctls a client issues on one emulated device node by turning them into calls
 * on a UsbFunction model. handle() takes the mutex and dispatches each request; a submitted URB
 * becomes an Urb in urbs_. Control transfers and interrupt OUT transfers are finished during
 * submission, while interrupt IN transfers wait until deliver_interrupt_replies() finds a reply.
 * Reaping then copies the stored result into the client's structure and drops the entry. Claims
 * and queued URBs are kept per client, and on_vanished() removes both when that client goes away.
 */
#include "emulator/usbfs.h"

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace emu {

namespace {

// The ioctl numbers encode the size of the structure they carry; a mismatch with what we
// resolve would overwrite the client's memory.
static_assert(_IOC_SIZE(USBDEVFS_SUBMITURB) == sizeof(usbdevfs_urb));
static_assert(_IOC_SIZE(USBDEVFS_REAPURBNDELAY) == sizeof(void *));
static_assert(_IOC_SIZE(USBDEVFS_GET_CAPABILITIES) == sizeof(uint32_t));
static_assert(_IOC_SIZE(USBDEVFS_IOCTL) == sizeof(usbdevfs_ioctl));
static_assert(_IOC_SIZE(USBDEVFS_CLAIMINTERFACE) == sizeof(unsigned int));

// A control URB's buffer begins with these 8 bytes and the data stage follows: a buffer of 26
// bytes has room for 18 data bytes.
constexpr size_t setup_packet_size = 8;
// USBDEVFS_CAP_REAP_AFTER_DISCONNECT is not in the set, in keeping with handle(), which fails
// reaps too once the device has vanished.
constexpr uint32_t device_capabilities =
    USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM;

// `error` is the positive errno of the client's ioctl(), paired with a result of -1. The status
// inside a URB is a negative errno instead, see Urb::finish().
void complete(UMockdevIoctlClient *client, long result, int error) {
    umockdev_ioctl_client_complete(client, result, error);
}

// Resolves `len` bytes of client memory that the pointer at `offset` of `data` points to.
UMockdevIoctlData *resolve(UMockdevIoctlData *data, size_t offset, size_t len) {
    GError *error = nullptr;
    UMockdevIoctlData *child = umockdev_ioctl_data_resolve(data, offset, len, &error);
    // The reason is dropped: callers see only null and answer EFAULT. A non-null result is a
    // reference that the caller must release.
    if (error) g_error_free(error);
    return child;
}

// Reads exactly 8 bytes, so the caller checks the size first. The 16-bit fields are little-endian:
// 80 06 00 01 00 00 12 00 gives value 0x0100, index 0 and length 18.
SetupPacket parse_setup(const uint8_t *b) {
    return SetupPacket{
        .request_type = b[0],
        .request = b[1],
        .value = static_cast<uint16_t>(b[2] | b[3] << 8),
        .index = static_cast<uint16_t>(b[4] | b[5] << 8),
        .length = static_cast<uint16_t>(b[6] | b[7] << 8),
    };
}

}  // namespace

// One submitted transfer. The result stays in `status` and `actual_length` until reap_urb() copies
// it to the client's structure. `client` holds no reference and serves only to match the owner.
struct UsbfsDevice::Urb {
    UMockdevIoctlClient *client = nullptr;
    UMockdevIoctlData *urb = nullptr;     // the client's struct usbdevfs_urb (own reference)
    UMockdevIoctlData *buffer = nullptr;  // its transfer buffer (own reference), may be null
    uint8_t type = 0;
    uint8_t endpoint = 0;
    bool done = false;
    int status = 0;
    int actual_length = 0;

    // The early error returns of submit_urb() rely on this to release whatever had been resolved
    // by then.
    ~Urb() {
        if (buffer) g_object_unref(buffer);
        if (urb) g_object_unref(urb);
    }
    usbdevfs_urb &fields() { return *reinterpret_cast<usbdevfs_urb *>(urb->data); }
    // Empty for a transfer without a buffer, so callers need no null check. For a control transfer
    // it includes the setup packet.
    std::span<uint8_t> bytes() {
        if (!buffer) return {};
        return {buffer->data, static_cast<size_t>(buffer->data_len)};
    }
    // Makes the URB ready for reaping; `urb_status` is 0 or a negative errno.
    void finish(int urb_status, int length) {
        done = true;
        status = urb_status;
        actual_length = length;
    }
};

UsbfsDevice::UsbfsDevice(UsbFunction &function, EventLog &log) : function_(function), log_(log) {}

UsbfsDevice::~UsbfsDevice() {
    // Drops the URBs' references to client data before the handler itself is released.
    urbs_.clear();
    if (handler_) g_object_unref(handler_);
}

bool UsbfsDevice::attach(UMockdevTestbed *testbed, const char *devnode) {
    handler_ = umockdev_ioctl_base_new();
    // Both signals are connected before the node is attached, so no request can arrive unheard.
    // They carry a raw `this`: the device must outlive the handler's use.
    g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(on_ioctl), this);
    g_signal_connect(handler_, "client-vanished", G_CALLBACK(on_vanished), this);
    GError *error = nullptr;
    if (!umockdev_testbed_attach_ioctl(testbed, devnode, handler_, &error)) {
        std::fprintf(stderr, "ww-emulator: cannot attach to %s: %s\n", devnode, error->message);
        g_error_free(error);
        return false;
    }
    return true;
}

gboolean UsbfsDevice::on_ioctl(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer self) {
    static_cast<UsbfsDevice *>(self)->handle(client);
    // TRUE marks the ioctl as taken; every path through handle() completes the client exactly
    // once.
    return TRUE;
}

void UsbfsDevice::on_vanished(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer self) {
    auto *device = static_cast<UsbfsDevice *>(self);
    // This callback does not pass through handle(), so it locks for itself. A claim left behind
    // would keep the interface EBUSY for every other client.
    std::lock_guard lock(device->mutex_);
    device->drop_urbs_of(client);
    std::erase_if(device->claims_, [&](const auto &claim) { return claim.second == client; });
}

void UsbfsDevice::handle(UMockdevIoctlClient *client) {
    unsigned long request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData *arg = umockdev_ioctl_client_get_arg(client);
    // Held for the whole request, calls into the model included. The mutex is not recursive, so
    // the methods called from here must not lock it again.
    std::lock_guard lock(mutex_);

    // A vanished device fails every request. It vanishes when the next transfer is submitted
    // after the model says so, so that the transfer it last answered can still be reaped.
    if (!vanished_ && request == USBDEVFS_SUBMITURB && function_.gone()) vanished_ = true;
    // vanished_ is never cleared, so from here on reaps and discards fail as well.
    if (vanished_) {
        complete(client, -1, ENODEV);
        return;
    }

    switch (request) {
        case USBDEVFS_GET_CAPABILITIES: {
            UMockdevIoctlData *caps = resolve(arg, 0, sizeof(uint32_t));
            if (!caps) return complete(client, -1, EFAULT);
            uint32_t value = device_capabilities;
            // The value must be in place before complete(), which lets the client's ioctl()
            // return.
            std::memcpy(caps->data, &value, sizeof value);
            complete(client, 0, 0);
            g_object_unref(caps);
            return;
        }
        case USBDEVFS_GETDRIVER:
            // No kernel driver is bound to the radio's interface.
            return complete(client, -1, ENODATA);
        case USBDEVFS_IOCTL: {
            UMockdevIoctlData *command = resolve(arg, 0, sizeof(usbdevfs_ioctl));
            if (!command) return complete(client, -1, EFAULT);
            // Copied out first, because the data belongs to `command`, which is released next.
            auto code = reinterpret_cast<usbdevfs_ioctl *>(command->data)->ioctl_code;
            g_object_unref(command);
            if (code == static_cast<int>(USBDEVFS_DISCONNECT)) return complete(client, -1, ENODATA);
            if (code == static_cast<int>(USBDEVFS_CONNECT)) return complete(client, 0, 0);
            log_.line("ERROR unexpected-ioctl request=0x%lx code=0x%x", request,
                      static_cast<unsigned>(code));
            return complete(client, -1, ENOTTY);
        }
        case USBDEVFS_CLAIMINTERFACE:
        case USBDEVFS_RELEASEINTERFACE:
        case USBDEVFS_DISCONNECT_CLAIM:
            return claim(client, request, arg);
        case USBDEVFS_SETINTERFACE:
        case USBDEVFS_SETCONFIGURATION:
        case USBDEVFS_CLEAR_HALT:
        case USBDEVFS_RESETEP:
            return complete(client, 0, 0);
        case USBDEVFS_SUBMITURB:
            return submit_urb(client, arg);
        case USBDEVFS_REAPURBNDELAY:
        case USBDEVFS_REAPURB:  // never blocks here: the client polls
            return reap_urb(client, arg);
        case USBDEVFS_DISCARDURB:
            return discard_urb(client, arg);
        default:
            log_.line("ERROR unexpected-ioctl request=0x%lx", request);
            return complete(client, -1, ENOTTY);
    }
}

void UsbfsDevice::claim(UMockdevIoctlClient *client, unsigned long request,
                        UMockdevIoctlData *arg) {
    // Both argument structures begin with the interface number.
    UMockdevIoctlData *number = resolve(arg, 0, sizeof(unsigned int));
    if (!number) return complete(client, -1, EFAULT);
    unsigned interface = 0;
    std::memcpy(&interface, number->data, sizeof interface);
    g_object_unref(number);
    auto held = claims_.find(interface);
    if (request == USBDEVFS_RELEASEINTERFACE) {
        // Only the holder's release frees the interface. If A holds interface 0 and B releases it,
        // B gets 0 but A keeps its claim.
        if (held != claims_.end() && held->second == client) claims_.erase(held);
        return complete(client, 0, 0);
    }
    // As the kernel does: an interface is one program's until it releases it or closes the
    // device.
    if (held != claims_.end() && held->second != client) return complete(client, -1, EBUSY);
    claims_[interface] = client;
    complete(client, 0, 0);
}

void UsbfsDevice::submit_urb(UMockdevIoctlClient *client, UMockdevIoctlData *arg) {
    auto urb = std::make_unique<Urb>();
    urb->client = client;
    urb->urb = resolve(arg, 0, sizeof(usbdevfs_urb));
    if (!urb->urb) return complete(client, -1, EFAULT);
    usbdevfs_urb &fields = urb->fields();
    urb->type = fields.type;
    urb->endpoint = fields.endpoint;
    // The field is signed; a negative length would become a huge size_t in resolve().
    if (fields.buffer_length < 0) return complete(client, -1, EINVAL);
    if (fields.buffer_length > 0) {
        // Follows the `buffer` pointer inside the client's URB, hence the URB as parent and the
        // member's offset.
        urb->buffer = resolve(urb->urb, offsetof(usbdevfs_urb, buffer), fields.buffer_length);
        if (!urb->buffer) return complete(client, -1, EFAULT);
    }

    switch (urb->type) {
        case USBDEVFS_URB_TYPE_CONTROL:
            // run_control() parses the setup packet unchecked, so a missing or short one has to be
            // refused here.
            if (urb->bytes().size() < setup_packet_size) return complete(client, -1, EINVAL);
            run_control(*urb);
            break;
        case USBDEVFS_URB_TYPE_INTERRUPT:
            // IN transfers wait for a reply of the model; OUT data is accepted and ignored.
            if (!(urb->endpoint & usb_dir_in)) {
                log_.line("UNKNOWN usb interrupt-out ep=0x%02x %s", urb->endpoint,
                          EventLog::hex(urb->bytes()).c_str());
                urb->finish(0, static_cast<int>(urb->bytes().size()));
            }
            break;
        default:
            log_.line("ERROR unexpected-urb type=%u ep=0x%02x", urb->type, urb->endpoint);
            return complete(client, -1, EINVAL);
    }
    // Finished transfers are queued too, since the client collects each result by reaping. Queuing
    // before the delivery lets a new interrupt IN transfer take a reply that is already waiting.
    urbs_.push_back(std::move(urb));
    deliver_interrupt_replies();
    // The submission succeeds even when the model stalled the request; the client learns of that
    // from the status when it reaps.
    complete(client, 0, 0);
}

void UsbfsDevice::run_control(Urb &urb) {
    std::span<uint8_t> bytes = urb.bytes();
    SetupPacket setup = parse_setup(bytes.data());
    std::span<uint8_t> data = bytes.subspan(setup_packet_size);
    // The data stage is the smaller of wLength and the room after the setup packet: with 18 bytes
    // of room and wLength 4, the model sees 4. It works directly on the URB's buffer, and the
    // length reported excludes the setup packet.
    if (data.size() > setup.length) data = data.first(setup.length);
    ControlResult result = function_.control(setup, data);
    if (result.status == ControlStatus::stall)
        urb.finish(-EPIPE, 0);
    else
        urb.finish(0, static_cast<int>(std::min(result.length, data.size())));
}

void UsbfsDevice::deliver_interrupt_replies() {
    for (auto &urb : urbs_) {
        if (urb->done || urb->type != USBDEVFS_URB_TYPE_INTERRUPT) continue;
        auto reply = function_.take_interrupt_reply(urb->endpoint);
        if (!reply) return;
        std::span<uint8_t> bytes = urb->bytes();
        // A reply longer than the buffer is cut and the rest is lost: 64 bytes into a buffer of 8
        // report a length of 8.
        size_t n = std::min(reply->size(), bytes.size());
        std::copy_n(reply->begin(), n, bytes.begin());
        urb->finish(0, static_cast<int>(n));
    }
}

void UsbfsDevice::reap_urb(UMockdevIoctlClient *client, UMockdevIoctlData *arg) {
    // A request may have produced a reply for a transfer submitted earlier.
    deliver_interrupt_replies();
    // Takes this client's oldest finished URB, not its oldest one: a control transfer submitted
    // after a still waiting interrupt transfer is reaped first.
    auto it = std::find_if(urbs_.begin(), urbs_.end(),
                           [&](const auto &u) { return u->client == client && u->done; });
    if (it == urbs_.end()) return complete(client, -1, EAGAIN);
    Urb &urb = **it;
    urb.fields().status = urb.status;
    urb.fields().actual_length = urb.actual_length;
    // The argument points to the client's pointer variable, which receives the URB's address.
    UMockdevIoctlData *slot = resolve(arg, 0, sizeof(void *));
    // The URB stays queued on this failure, so a later reap can still return it.
    if (!slot) return complete(client, -1, EFAULT);
    umockdev_ioctl_data_set_ptr(slot, 0, urb.urb);
    complete(client, 0, 0);
    g_object_unref(slot);
    // Comes last, because `urb` refers into this entry and erasing it releases the client data
    // used above.
    urbs_.erase(it);
}

void UsbfsDevice::discard_urb(UMockdevIoctlClient *client, UMockdevIoctlData *arg) {
    // The argument is the URB's address itself.
    gulong address = 0;
    // Bounded by the argument's own length, so that nothing past its end is read.
    std::memcpy(&address, arg->data, std::min<size_t>(sizeof address, arg->data_len));
    auto it = std::find_if(urbs_.begin(), urbs_.end(), [&](const auto &u) {
        // The address alone is not enough: two client processes can have URBs at the same address.
        return u->client == client && u->urb->client_addr == address;
    });
    // A finished URB can no longer be cancelled; it keeps its result and waits to be reaped.
    if (it == urbs_.end() || (*it)->done) return complete(client, -1, EINVAL);
    // As the kernel does for an unlinked URB: it is reaped with -ECONNRESET and no data.
    (*it)->finish(-ECONNRESET, 0);
    complete(client, 0, 0);
}

void UsbfsDevice::drop_urbs_of(UMockdevIoctlClient *client) {
    // Erasing an entry releases its client data without completing anything. The caller must hold
    // the mutex.
    std::erase_if(urbs_, [&](const auto &u) { return u->client == client; });
}

}  // namespace emu
