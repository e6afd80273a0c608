#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The second floor of a module load: a library of C++ classes with virtual
// functions, each registered under a name with a factory, as the module
// registers its command classes, but with nothing declared.
namespace TavoBenchFloor {

// The base of the floor's classes; its operations are defined in the library.
class FloorObject {
  public:
    virtual ~FloorObject();
    virtual const char* Name() const = 0;
    virtual std::size_t Size() const = 0;
    virtual void Run() = 0;
};

using ClassFactory = std::shared_ptr<FloorObject> (*)();

struct ClassFactoryEntry {
    std::string name;
    ClassFactory factory;
};

using ClassFactoryRegistry = std::vector<ClassFactoryEntry>;

// The most classes the library has.
inline constexpr std::size_t kMaxFloorClasses = 32;

// The exported symbol: builds one object of each of the first `count`
// classes (at most kMaxFloorClasses) through its factory, as the module
// builds a prototype, and registers the factory under the object's name.
using RegisterClassFactoriesEntry = void (*)(ClassFactoryRegistry& registry, std::size_t count);
inline constexpr const char* kRegisterClassesSymbol = "RegisterClassFactories";

}  // namespace TavoBenchFloor
