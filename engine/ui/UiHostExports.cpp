/*
 * Makes the UI classes available to Lua scripts, each with its base class so that scripts also
 * reach the inherited members. Values that need more than a plain store are bound as properties
 * that go through the C++ setter, and those bound with a getter alone can't be assigned. Objects
 * that a script hands back to a component pass through Shared first, because the component holds
 * its children by shared pointer.
 */
#include "engine/ui/UiHostExports.h"

#include "engine/lua/LuaClass.h"
#include "engine/ui/GTextField.h"
#include "engine/ui/UIPackage.h"

namespace kelm::engine::lua {

using namespace kelm::engine::ui;

namespace {

// The object as a shared owner holds it; throws for one made outside the UI package's ways.
std::shared_ptr<GObject> Shared(GObject* o) {
    // Gives null for a null object and for one that no shared_ptr owns. Wrapping the raw pointer
    // in a new shared_ptr instead would create a second owner and delete the object twice.
    auto held = o ? o->weak_from_this().lock() : nullptr;
    if (!held) throw LuaException("the UI object has no shared owner");
    return held;
}

}  // namespace

// A UI base class is registered before the classes derived from it; keep to that order when adding
// one.
void RegisterUiHostExports(LuaEnv& env) {
    // Position, scale and the flags are plain fields that a script writes directly. Width and
    // height have a getter only, so a script changes them through SetSize, and writing alpha runs
    // SetAlpha.
    LuaClass<GObject, Object>(env, "GObject")
        .Field("name", &GObject::name)
        .Field("x", &GObject::x)
        .Field("y", &GObject::y)
        .Property("width", [](const GObject& o) { return o.width; })
        .Property("height", [](const GObject& o) { return o.height; })
        .Field("scaleX", &GObject::scaleX)
        .Field("scaleY", &GObject::scaleY)
        .Property(
            "alpha", [](const GObject& o) { return o.alpha; }, [](GObject& o, float a) { o.SetAlpha(a); })
        .Field("visible", &GObject::visible)
        .Field("touchable", &GObject::touchable)
        .Field("luaPeer", &GObject::luaPeer)
        .Property("parent", [](const GObject& o) { return o.parent(); })
        .Property("isDisposed", &GObject::isDisposed)
        .Method("SetXY", &GObject::SetXY)
        .Method("SetSize", &GObject::SetSize)
        .Method("SetScale", &GObject::SetScale)
        .Method("RemoveFromParent", &GObject::RemoveFromParent)
        .Method("Dispose", [](GObject& o) { o.Dispose(); });
    // AddChild throws a Lua exception for a child without a shared owner, nil included.
    // RemoveChild takes the raw pointer, as it has no ownership to pass on.
    LuaClass<GComponent, GObject>(env, "GComponent")
        .Property("numChildren", &GComponent::numChildren)
        .Method("GetChild", [](const GComponent& c, std::string_view n) { return c.GetChild(n); })
        .Method("GetChildAt", [](const GComponent& c, int i) { return c.GetChildAt(i); })
        .Method("AddChild", [](GComponent& c, GObject* child) { c.AddChild(Shared(child)); })
        .Method("RemoveChild", [](GComponent& c, GObject* child) { return c.RemoveChild(child); });
    // The content pane and the showing state are read-only here; scripts change the latter with
    // Show, Hide and HideImmediately.
    LuaClass<Window, GComponent>(env, "Window")
        .Property("contentPane", [](const Window& w) { return w.contentPane(); })
        .Property("isShowing", &Window::isShowing)
        .Method("Show", &Window::Show)
        .Method("Hide", &Window::Hide)
        .Method("HideImmediately", &Window::HideImmediately)
        .Method("MakeFullScreen", &Window::MakeFullScreen);
    // Assigning url runs set_url; the texture can only be read.
    LuaClass<GLoader, GObject>(env, "GLoader")
        .Property(
            "url", [](const GLoader& l) { return l.url(); }, [](GLoader& l, const std::string& u) { l.set_url(u); })
        .Property("texture", [](const GLoader& l) { return l.texture(); });
    // Rich text fields and text inputs inherit this property, so they don't bind text again.
    LuaClass<GTextField, GObject>(env, "GTextField")
        .Property(
            "text", [](const GTextField& t) { return t.text(); },
            [](GTextField& t, const std::string& v) { t.set_text(v); });
    LuaClass<GRichTextField, GTextField>(env, "GRichTextField").Method("RenderedText", &GRichTextField::RenderedText);
    // Both selection values are read-only; SetSelection changes them together.
    LuaClass<GTextInput, GTextField>(env, "GTextInput")
        .Property("selectionStart", &GTextInput::selectionStart)
        .Property("selectionLength", &GTextInput::selectionLength)
        .Method("SetSelection", &GTextInput::SetSelection)
        .Method("ReplaceSelection", &GTextInput::ReplaceSelection);
    // Scripts can look up URLs and create objects, but not add or remove packages, so the host
    // must have added a package before a script uses it.
    LuaClass<UIPackage>(env, "UIPackage")
        .Static("GetItemURL", &UIPackage::GetItemURL)
        .Static("CreateObject", &UIPackage::CreateObject)
        .Static("CreateObjectFromURL", &UIPackage::CreateObjectFromURL);
}

}  // namespace kelm::engine::lua
