#pragma once
// Stand-in of the host bridge's local-notification call: counts the calls.
int localMsg();
int localMsgCalls();
