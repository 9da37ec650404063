/*
 * Passes each write of an unbuffered QIODevice to the system until all its bytes are out, and
 * keeps the text of errno when a call fails. The device owns the descriptor: CloseDescriptor or
 * the destructor closes it, and -1 marks it as gone.
 */
#include "recorder/DescriptorDevice.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

DescriptorDevice::DescriptorDevice(int descriptor) : descriptor_(descriptor) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

DescriptorDevice::~DescriptorDevice() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

bool DescriptorDevice::CloseDescriptor() {
    const int descriptor = descriptor_;
    // Cleared first, so that the destructor cannot close the same number again, even when ::close
    // fails.
    descriptor_ = -1;
    // This resets errorString(), so it has to come before the Fail below; failure_ keeps an
    // earlier reason.
    QIODevice::close();
    if (descriptor >= 0 && ::close(descriptor) != 0) {
        Fail();
        return false;
    }
    return true;
}

qint64 DescriptorDevice::readData(char* /*data*/, qint64 /*maxSize*/) {
    return -1;
}

qint64 DescriptorDevice::writeData(const char* data, qint64 size) {
    qint64 written = 0;
    while (written < size) {
        const ssize_t count =
            ::write(descriptor_, data + written, static_cast<size_t>(size - written));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // A short write followed by this one tells the reason.
            if (count == 0) {
                // A write that returns 0 sets no errno, and Fail would report a stale one.
                errno = EIO;
            }
            Fail();
            return -1;
        }
        written += count;
    }
    return written;
}

void DescriptorDevice::Fail() {
    failure_ = QString::fromLocal8Bit(std::strerror(errno));
    setErrorString(failure_);
}
