// A host in Rust, with nothing but the standard library: it loads hollin.dll by path, declares
// the C interface's functions it uses itself, installs a handler, traces from four threads,
// reads each event's message, and unloads the library.
//   rustc --edition 2021 --target x86_64-pc-windows-gnu main.rs -o rust_host.exe
use std::ffi::c_void;
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;

type Handle = *mut c_void;
type EventHandler = extern "C" fn(event: *const c_void, context: *mut c_void);
type SetEventHandler = extern "C" fn(handler: Option<EventHandler>, context: *mut c_void) -> i32;
type TraceMessage =
    extern "C" fn(level: u32, module: u32, code: u32, text: *const u16, error: *mut Handle) -> i32;
type EventRead = extern "C" fn(event: *const c_void, view: *mut EventView) -> i32;

// hollin_event_view of hollin/hollin.h, field for field.
#[repr(C)]
struct EventView {
    size: u32,
    record_version: u32,
    type_group: u32,
    type_code: u32,
    level: u32,
    module: u32,
    code: u32,
    property_count: u32,
    id: [u8; 16],
    aux_id1: [u8; 16],
    aux_id2: [u8; 16],
    time_stamp: u64,
    message: *const u16,
    message_length: usize,
    packed_data: *const u8,
    packed_data_length: usize,
}

const HOLLIN_OK: i32 = 0;
const LOAD_LIBRARY_SEARCH_DEFAULT_DIRS: u32 = 0x1000;
const LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR: u32 = 0x100;

#[link(name = "kernel32")]
extern "system" {
    fn LoadLibraryExW(name: *const u16, file: Handle, flags: u32) -> Handle;
    fn GetProcAddress(module: Handle, name: *const u8) -> Handle;
    fn FreeLibrary(module: Handle) -> i32;
    fn GetModuleFileNameW(module: Handle, path: *mut u16, size: u32) -> u32;
}

fn wide(text: &str) -> Vec<u16> {
    text.encode_utf16().chain(std::iter::once(0)).collect()
}

// The handler's context: the messages it read, kept beyond the event's life as Rust strings.
struct Received {
    read: EventRead,
    messages: Mutex<Vec<String>>,
}

// Runs with the library's lock held, on the thread that traced; the view's texts live only
// during the call, so the message is copied out.
extern "C" fn receive(event: *const c_void, context: *mut c_void) {
    let received = unsafe { &*(context as *const Received) };
    let mut view: EventView = unsafe { std::mem::zeroed() };
    view.size = std::mem::size_of::<EventView>() as u32;
    if (received.read)(event, &mut view) != HOLLIN_OK {
        return;
    }
    let units = unsafe { std::slice::from_raw_parts(view.message, view.message_length) };
    received.messages.lock().unwrap().push(String::from_utf16_lossy(units));
}

// The folder of this program, where its build placed hollin.dll and resource.dll.
fn library_path() -> Vec<u16> {
    let mut path = vec![0u16; 32768];
    let length = unsafe { GetModuleFileNameW(std::ptr::null_mut(), path.as_mut_ptr(), 32768) };
    path.truncate(length as usize);
    let folder = path.iter().rposition(|&unit| unit == b'\\' as u16).map_or(0, |i| i + 1);
    path.truncate(folder);
    path.extend(wide("hollin.dll"));
    path
}

fn main() {
    let module = unsafe {
        LoadLibraryExW(
            library_path().as_ptr(),
            std::ptr::null_mut(),
            LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS,
        )
    };
    if module.is_null() {
        println!("hollin.dll not loaded");
        std::process::exit(1);
    }
    let find = |name: &[u8]| {
        let address = unsafe { GetProcAddress(module, name.as_ptr()) };
        assert!(!address.is_null(), "hollin.dll lacks {}", String::from_utf8_lossy(name));
        address
    };
    let set_event_handler: SetEventHandler =
        unsafe { std::mem::transmute(find(b"hollin_set_event_handler\0")) };
    let trace_message: TraceMessage =
        unsafe { std::mem::transmute(find(b"hollin_trace_message\0")) };
    let received = Box::new(Received {
        read: unsafe { std::mem::transmute(find(b"hollin_event_read\0")) },
        messages: Mutex::new(Vec::new()),
    });
    let context = &*received as *const Received as *mut c_void;
    set_event_handler(Some(receive), context);

    let failures = AtomicUsize::new(0);
    thread::scope(|scope| {
        for thread in 1..=4u32 {
            let failures = &failures;
            scope.spawn(move || {
                for step in 0..10 {
                    let text = wide(&format!("thread {} step {} \u{e9}", thread, step));
                    let status = trace_message(3, 1, thread, text.as_ptr(), std::ptr::null_mut());
                    if status != HOLLIN_OK {
                        failures.fetch_add(1, Ordering::Relaxed);
                    }
                }
            });
        }
    });

    // The handler goes before the library and its context: nothing calls it any more.
    set_event_handler(None, std::ptr::null_mut());
    let mut messages = received.messages.lock().unwrap().clone();
    messages.sort();
    println!("{} events, {} failed traces", messages.len(), failures.load(Ordering::Relaxed));
    println!("first: {}", messages.first().map_or("", |m| m.as_str()));
    println!("last: {}", messages.last().map_or("", |m| m.as_str()));
    let unloaded = unsafe { FreeLibrary(module) } != 0;
    println!("unloaded: {}", unloaded);
    let complete = messages.len() == 40 && failures.load(Ordering::Relaxed) == 0 && unloaded;
    std::process::exit(if complete { 0 } else { 1 });
}
