#pragma once

// A block's field for one host parameter (SynthParams, SourceParams, SourceUIParams,
// FilterParams, ModLFOParams, ModEnvParams): the layout stores the parameter into it
// (ParameterBuilder::add) and the hub's value-tree state owns it. The field knows its own
// name, so that one the layout never filled (its `b.add (...)` line is missing) stops the
// program where it is first used, in every build, with a message that names it, rather
// than as a null pointer that ends the program with no word wherever it is dereferenced.
//
// Declared as `ParameterSlot<CallbackParameterBool<false>> mirror_ { "mirror_" };` and
// used as the pointer it holds.

namespace ParameterSlots
{
// Prints which field the layout left empty and where its line belongs, then aborts.
[[noreturn]] void reportUnfilled (const char* fieldName) noexcept;
} // namespace ParameterSlots

class ParameterBuilder;

template <typename Parameter>
class ParameterSlot
{
public:
    explicit constexpr ParameterSlot (const char* fieldName) noexcept : name (fieldName) {}
    ParameterSlot (const ParameterSlot&) = delete;
    ParameterSlot& operator= (const ParameterSlot&) = delete;

    // The parameter; never null.
    Parameter* get() const noexcept
    {
        if (parameter == nullptr)
            ParameterSlots::reportUnfilled (name);
        return parameter;
    }
    Parameter* operator->() const noexcept { return get(); }
    Parameter& operator*() const noexcept { return *get(); }
    operator Parameter*() const noexcept { return get(); }

private:
    friend class ParameterBuilder;
    void fill (Parameter* laidOut) noexcept { parameter = laidOut; }

    Parameter* parameter = nullptr;
    const char* name;
};
