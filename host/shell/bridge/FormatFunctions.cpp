/*
 * Hands the core's list of readable and writable formats to scripts as one plain object. Formats
 * fetches the list, and the ScriptType specialization turns it into engine values on the Duktape
 * stack. Each Put helper leaves the stack as it found it, with the object under construction on
 * top, and the nested objects depend on that.
 */
#include "bridge/FormatFunctions.h"

#include "bridge/ShellBinding.h"

namespace TavoShell {

template <>
struct ScriptType<TavoHost::FormatList> {
    // Must name the same properties as Push sets; nothing here checks that the two agree.
    static constexpr const char* kTypeScript =
        "{ opens: { name: string; extensions: string[] }[]; saves: { extension: string; "
        "encoding: string; writer: string; readBack: boolean }[] }";
    static void Push(duk_context* context, const TavoHost::FormatList& formats);
};

namespace {

// Needs the receiving object on top of the stack. Once the array is pushed the object is at -2,
// and duk_put_prop_string pops the array again. An empty list gives an empty array.
void PutStrings(duk_context* context, const char* key, const std::vector<std::string>& texts) {
    const duk_idx_t array = duk_push_array(context);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        duk_push_string(context, texts[i].c_str());
        duk_put_prop_index(context, array, static_cast<duk_uarridx_t>(i));
    }
    duk_put_prop_string(context, -2, key);
}

void PutString(duk_context* context, const char* key, const std::string& text) {
    duk_push_string(context, text.c_str());
    duk_put_prop_string(context, -2, key);
}

TavoHost::FormatList Formats(const CallContext& call) {
    return call.Core().GetFormats();
}

}  // namespace

void ScriptType<TavoHost::FormatList>::Push(duk_context* context,
                                            const TavoHost::FormatList& formats) {
    duk_push_object(context);
    // An index counted from the bottom of the stack, so it stays right while each entry is pushed
    // above it and popped into the array.
    duk_idx_t list = duk_push_array(context);
    for (std::size_t i = 0; i < formats.opens.size(); ++i) {
        duk_push_object(context);
        PutString(context, "name", formats.opens[i].name);
        PutStrings(context, "extensions", formats.opens[i].extensions);
        duk_put_prop_index(context, list, static_cast<duk_uarridx_t>(i));
    }
    duk_put_prop_string(context, -2, "opens");
    list = duk_push_array(context);
    for (std::size_t i = 0; i < formats.saves.size(); ++i) {
        const TavoHost::SavableFormat& format = formats.saves[i];
        duk_push_object(context);
        PutString(context, "extension", format.extension);
        // Every encoding other than Text is shown as "binary".
        PutString(context, "encoding",
                  format.encoding == TavoHost::FileEncoding::Text ? "text" : "binary");
        PutString(context, "writer", format.ownWriter ? "own" : "library");
        duk_push_boolean(context, format.readBack);
        duk_put_prop_string(context, -2, "readBack");
        duk_put_prop_index(context, list, static_cast<duk_uarridx_t>(i));
    }
    duk_put_prop_string(context, -2, "saves");
}

std::vector<ShellFunction> FormatFunctions() {
    return {
        Bind<&Formats>(
            "Host.formats",
            "What opens (each reader's name and extensions) and what saves (each extension, "
            "\"binary\" or \"text\", its writer, \"own\" or \"library\", and whether the save "
            "is checked by reading the file back). A format that cannot be read back is not "
            "saved."),
    };
}

}  // namespace TavoShell
