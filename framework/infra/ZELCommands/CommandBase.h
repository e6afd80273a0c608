#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ZELCommands/AccessorTypes.h"
#include "ZELCommands/Export.h"
#include "ZELCommands/PropertyBase.h"
#include "ZELCommands/WeakValue.h"

namespace ZELCommandsNamespace {

class CommandAccess;
class CommandBase;

// Argument names of a command, in call order.
class ZEL_API ArgumentList {
  public:
    ArgumentList();
    void AddArgument(const std::string& name);
    void AddArgument(std::string&& name);

  private:
    friend class CommandAccess;
    friend class ReflectionInfo;

    explicit ArgumentList(std::pmr::memory_resource* lists) : names_(lists) {}

    // The lists of a command object are made and dropped with it on every
    // call; their blocks come from the infrastructure's pool.
    std::pmr::vector<std::string> names_;
};

using ArgListHook = void (*)(CommandBase&);

// What a command object declared about itself.
class ZEL_API ReflectionInfo {
  public:
    void RegisterReturnValue(const PropertyBase& property);
    // Takes the handle's share over instead of adding one.
    void RegisterReturnValue(PropertyBase&& property);
    bool ContainsOptionalProperties() const;

  private:
    friend class CommandAccess;
    friend class CommandBase;

    // Inline, so that a command's constructor sets its lists up in place.
    explicit ReflectionInfo(std::pmr::memory_resource* lists)
        : properties_(lists), arguments_(lists) {}

    std::string name_;
    std::wstring description_;
    std::pmr::vector<PropertyBase> properties_;
    std::optional<PropertyBase> returnValue_;
    ArgumentList arguments_;
};

// The declaration operations a command constructor uses to declare its
// properties; they are defined with the property templates of the module.
// The texts are taken by value: every command object declares its
// properties afresh, and moving the texts on saves a copy of each.
template <class T, class Type>
void DefineProperty(CommandBase* command, std::string name, std::wstring description,
                    std::wstring detailedDescription, PropertyBase::InOutType direction,
                    PropertyBase::ArgRequirement requirement, SetStaticMethod<T> setStatic,
                    GetStaticMethod<T> getStatic, SetterFunction<T> setter,
                    GetterFunction<T> getter);
template <class T, class Type>
void DefinePrimitiveProperty(CommandBase* command, std::string name, std::wstring description,
                             std::wstring detailedDescription, PropertyBase::InOutType direction,
                             PropertyBase::ArgRequirement requirement, SetStaticMethod<T> setStatic,
                             GetStaticMethod<T> getStatic, SetterFunction<T> setter,
                             GetterFunction<T> getter);
template <class T, class Type>
void DefineReturnProperty(CommandBase* command, std::wstring description,
                          std::wstring detailedDescription, SetStaticMethod<T> setStatic,
                          GetStaticMethod<T> getStatic, SetterFunction<T> setter,
                          GetterFunction<T> getter);
template <class T, class Type>
void DefinePrimitiveReturnProperty(CommandBase* command, std::wstring description,
                                   std::wstring detailedDescription, SetStaticMethod<T> setStatic,
                                   GetStaticMethod<T> getStatic, SetterFunction<T> setter,
                                   GetterFunction<T> getter);

// The base of every strong command. A command declares its name, properties
// and arguments in its constructor; the host sets its input properties, runs
// it and reads the return property.
class ZEL_API CommandBase {
  public:
    static constexpr PropertyBase::InOutType In = PropertyImplBase::InputProperty;
    static constexpr PropertyBase::InOutType Out = PropertyImplBase::OutputProperty;
    static constexpr PropertyBase::ArgRequirement Required = PropertyImplBase::RequiredArgument;
    static constexpr PropertyBase::ArgRequirement Optional = PropertyImplBase::OptionalArgument;
    static constexpr const wchar_t EMPTY_DETAILED_DESCRIPTION[] = L"";

    CommandBase();
    CommandBase(const CommandBase&) = delete;
    CommandBase& operator=(const CommandBase&) = delete;
    virtual ~CommandBase();

    // True for an options constructor.
    virtual bool IsAConstructor() const;
    // The return property's value as a script value; undefined without one.
    virtual WeakValuePtr GetWeakReturnValue() const;

  protected:
    virtual void RunImpl() = 0;

  public:
    virtual const std::string& GetCommandName() const;
    virtual std::size_t SizeOfImpl() const;

    const std::string& GetName() const { return reflection_.name_; }
    ReflectionInfo& GetReflectionInfo() { return reflection_; }
    const ReflectionInfo& GetReflectionInfo() const { return reflection_; }

    void RegisterCommandInfo(std::string name, std::wstring description);
    void RegisterArgList(const ArgumentList& arguments, ArgListHook hook);
    void RegisterArgList(ArgumentList&& arguments, ArgListHook hook);

    // Shows a text to the script user.
    void PrintMessage(const std::wstring& text) const;
    // Reports a warning to the script user.
    void LogWarningMessage(const std::wstring& text, int level) const;

  private:
    friend class CommandAccess;

    void Register(const PropertyBase& property);
    void Register(PropertyBase&& property);

    template <class T, class Type>
    friend void DefineProperty(CommandBase*, std::string, std::wstring, std::wstring,
                               PropertyBase::InOutType, PropertyBase::ArgRequirement,
                               SetStaticMethod<T>, GetStaticMethod<T>, SetterFunction<T>,
                               GetterFunction<T>);
    template <class T, class Type>
    friend void DefinePrimitiveProperty(CommandBase*, std::string, std::wstring, std::wstring,
                                        PropertyBase::InOutType, PropertyBase::ArgRequirement,
                                        SetStaticMethod<T>, GetStaticMethod<T>, SetterFunction<T>,
                                        GetterFunction<T>);

    ReflectionInfo reflection_;
};

// An options constructor: a command made from another command that builds the
// options object of the other command's optional properties. Running it fills
// each option with the current value of the matching property.
class ZEL_API CommandOptionsConstructor final : public CommandBase {
  public:
    explicit CommandOptionsConstructor(std::shared_ptr<CommandBase> command);
    ~CommandOptionsConstructor() override;

    bool IsAConstructor() const override { return true; }
    std::size_t SizeOfImpl() const override { return sizeof(*this); }

  protected:
    void RunImpl() override;

  private:
    friend class CommandAccess;

    std::shared_ptr<CommandBase> command_;
    std::pmr::vector<StrongTypePropertyBase> options_;
};

}  // namespace ZELCommandsNamespace
