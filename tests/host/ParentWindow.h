#pragma once

// A host's window on the X server of DISPLAY that a plug-in's editor is embedded into (the
// LV2 ui:parent), mapped; nothing else of the host's own toolkit. Xlib stays out of this
// header: its macros (None, Bool, Status) clash with other libraries' names.
class ParentWindow
{
public:
    ParentWindow (int width, int height);
    ~ParentWindow();

    bool isOpen() const { return window != 0; }
    // The window as the LV2 ui:parent feature hands it over.
    void* handle() const { return reinterpret_cast<void*> (window); }

private:
    struct _XDisplay* display = nullptr;
    unsigned long window = 0;

    ParentWindow (const ParentWindow&) = delete;
    ParentWindow& operator= (const ParentWindow&) = delete;
};
