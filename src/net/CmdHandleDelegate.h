#pragma once

class ByteArray;
class NetService;

// Mix-in base of every object that receives messages from the network service.
class CmdHandleDelegate {
public:
    CmdHandleDelegate() = default;
    CmdHandleDelegate(const CmdHandleDelegate&) = delete;
    CmdHandleDelegate& operator=(const CmdHandleDelegate&) = delete;
    // A receiver destroyed while registered is forgotten by the service.
    virtual ~CmdHandleDelegate();

    virtual void IntoDealNetCommand();
    virtual void LeaveNetCommand();
    // A data reply (and local or connection data) arrived.
    virtual void cmdHandle(ByteArray* msg);
    // An error reply, a transport failure or a connection event arrived.
    virtual void notifyResponseState(ByteArray* msg);

    bool isActive() const { return active_; }

private:
    friend class NetService;
    bool active_ = false;
};
