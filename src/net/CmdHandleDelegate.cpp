/*
 * Registers receivers with the shared network service and removes them again; both message
 * handlers do nothing unless overridden, and destruction consults only an existing service.
 */
#include "net/CmdHandleDelegate.h"

#include "net/NetService.h"

CmdHandleDelegate::~CmdHandleDelegate() {
    if (NetService* service = NetService::existingInstance()) service->forgetDelegate(this);
}

void CmdHandleDelegate::IntoDealNetCommand() { NetService::Instance()->addDelegate(this); }

void CmdHandleDelegate::LeaveNetCommand() { NetService::Instance()->removeDelegate(this); }

void CmdHandleDelegate::cmdHandle(ByteArray*) {}

void CmdHandleDelegate::notifyResponseState(ByteArray*) {}
