#pragma once

// A contract header in small: one operation that the list allows, one extra
// that it may not, and what never counts (the friend, private data, a
// deleted copy).
namespace Fixture {

class HostAccess;

class Contracted {
  public:
    Contracted();
    Contracted(const Contracted&) = delete;
    void Listed();
    void Extra();

  private:
    friend class HostAccess;
    int state_ = 0;
};

}  // namespace Fixture
