#pragma once

#include <cstdint>

// The browser's side of the web backend (velto.js, linked in as a JS library). Texts are UTF-8;
// a returned text was allocated with malloc and is the caller's to free. Picture ids are the page's:
// 0 is none, and each lives until velto_texture_free.
extern "C" {

// The canvas's size in device pixels, resized to its CSS size times the device pixel ratio first, and
// how many of its pixels a CSS pixel is across; 1 when it was resized (and so cleared).
struct VeltoCanvasSize {
    int32_t width;
    int32_t height;
    float devicePerCss;
};
int velto_canvas_fit(VeltoCanvasSize* out);
// Replays count commands of 11 ints (kind: 0 a copy, 1 a fill, 2 a capsule; texture, or a capsule's
// width; src x, y, w, h, or a capsule's two ends; dst x, y, w, h — a copy is scaled where the two
// differ; a fill's or a capsule's colour 0xRRGGBBAA, a copy's opacity 0–255) inside each of areaCount
// areas of 4 ints (x, y, w, h), clipped to it; whole: the whole canvas in the bars' colour first. A
// capsule's ends and width are in 1/16 of a pixel.
void velto_draw(const int32_t* commands, int count, const int32_t* areas, int areaCount, int whole, uint32_t bars);
void velto_texture_free(int id);

// A sprite's size in its own units (0 × 0 when the content has no such picture).
void velto_picture_size(const char* path, float* out);
// The sprite at w × h multiplied by the tint (0xRRGGBBAA); writes whether it is opaque. 0 when the
// content has no such picture or the browser cannot read it, -1 while the page is still decoding it.
int velto_picture_make(const char* path, int w, int h, uint32_t tint, int* opaque);
// A picture of straight RGBA bytes.
int velto_pixels_make(const uint8_t* rgba, int w, int h);

// The label font at a pixel size: out[0] its ascent, out[1] a line's height.
void velto_font_lines(int size, int bold, int* out);
// One character: out[0] its advance, out[1] and out[2] its ink left and right of the pen (floats),
// out[3] (an int) 1 when it draws nothing.
void velto_glyph_measure(uint32_t code, int size, int bold, void* out);
// The character in a colour, w × h with the pen at left and the baseline at ascent.
int velto_glyph_make(uint32_t code, int size, int bold, uint32_t colour, int w, int h, int left, int ascent);

void velto_sound_play(uintptr_t voice, const char* path, float volume);
void velto_sound_stop(uintptr_t voice);

char* velto_storage_get(const char* key);
// nullptr on success, else why it failed.
char* velto_storage_set(const char* key, const char* value);
// The names that start with prefix, one a line; nullptr when the storage cannot be read.
char* velto_storage_keys(const char* prefix);
void velto_storage_remove(const char* key);
// The page's cross-tab lock on the progress: 1 while this tab holds it, 0 while another tab
// does, -1 when the browser offers none.
int velto_storage_lock_state();

void velto_http_get(int id, const char* url, double timeoutMs, double maxBytes);
void velto_http_cancel(int id);

// A line of the game's log for the page's console: level 0 a debug line, 1 an error.
void velto_log(int level, const char* line);

// 1 when the browser asks for reduced motion (prefers-reduced-motion: reduce).
int velto_reduced_motion();

// The page calls velto_web_frame in its next animation frame (requestAnimationFrame), once however
// often this is asked before it comes; a hidden page gets none until it is shown again.
void velto_frame_ask();
// The page asks for an animation frame after ms milliseconds (a deadline), replacing the deadline
// asked before; below 0, no deadline.
void velto_frame_after(double ms);
void velto_script_finished(int code, const char* transcript, const char* errors);
void velto_first_frame();
}
