#pragma once
// Answers the program's message boxes from inside their own modal loop, as a
// user would click: the batch prompt with Yes, any box with only OK (the
// capture failure message) with OK, which the caller then sees as a failure.

namespace leakcheck {

class BoxAnswerer {
public:
    BoxAnswerer();
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    int answeredYes() const;
    int answeredOk() const;
};

}  // namespace leakcheck
