#pragma once

// Told which hero a reporting hero picker (the break-through one) chose.
class PotModelDelegate {
public:
    // index: the hero's position in GeneralListData's hero list.
    virtual void potModelCallBack(int /*index*/) {}

protected:
    ~PotModelDelegate() = default;
};
