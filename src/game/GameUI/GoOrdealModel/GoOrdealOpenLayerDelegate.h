#pragma once

class GoOrdealOpenLayer;

// The treasure box tells the board it has been opened.
class GoOrdealOpenLayerDelegate {
public:
    virtual ~GoOrdealOpenLayerDelegate() = default;
    virtual void NotifyDisPlayerOver(GoOrdealOpenLayer*) {}
};
