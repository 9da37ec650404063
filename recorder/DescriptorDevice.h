#pragma once
// A device over an open file descriptor that writes straight through to the
// system: a failed write keeps the system's reason ("No space left on
// device"), which a buffered QFile loses when a write goes only part way.

#include <QIODevice>

class DescriptorDevice : public QIODevice {
public:
    // Takes the descriptor, open for writing, and opens the device.
    explicit DescriptorDevice(int descriptor);
    ~DescriptorDevice() override;
    DescriptorDevice(const DescriptorDevice&) = delete;
    DescriptorDevice& operator=(const DescriptorDevice&) = delete;

    int Descriptor() const { return descriptor_; }
    // Closes the descriptor; false, with errorString() set, when that fails.
    bool CloseDescriptor();
    // The reason of the last failure; empty while there has been none.
    const QString& Failure() const { return failure_; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void Fail();

    int descriptor_;
    QString failure_;
};
