// The page around the game (linked into velto.js before the rest): reads the command line's options
// from the page's address (index.html?start-screen=Main&seed=7), loads the content and the files
// the options name, decodes the pictures and sounds of the content as they are wanted, forwards the
// page's events to the game, starts it, keeps the version for offline starts (sw.js), and offers
// what a script or a test reads (window.velto).

(function () {
  // The names of the files this version loads, each with its content's hash (finish-page writes
  // them in: {"velto.wasm": "velto.3f9a0c1b2d4e.wasm", ...}).
  var FILES = '%VELTO_FILES%';
  Module['locateFile'] = function (name, prefix) {
    return FILES[name] || (prefix || '') + name;
  };

  // The options the page takes, as the command line's; those whose value names a file take its
  // address (relative to the page) and the page fetches it.
  var OPTIONS = {'start-screen': 'text', 'seed': 'text', 'data-dir': 'text', 'config': 'file', 'script': 'file'};

  var status = document.getElementById('status');
  // The errors the game reported (its log's errors, and what the C library writes to stderr: the
  // command line's refusals, the runtime's faults); its debug lines go to the console only.
  var errors = [];
  var say = function (text) {
    if (status) {
      status.textContent = text;
      status.hidden = !text;
    }
  };

  var page = {
    transcript: function () { return Module['_velto_web_transcript'] ? UTF8ToString(Module['_velto_web_transcript']()) : ''; },
    // The session so far as a script that plays it again (velto --headless --script FILE).
    recording: function () { return Module['_velto_web_recording'] ? UTF8ToString(Module['_velto_web_recording']()) : ''; },
    dump: function () { return Module['_velto_web_dump'] ? UTF8ToString(Module['_velto_web_dump']()) : ''; },
    // What the screen shows, as a bare page would draw it: {labels, boxes, pictures: [file, ...]}.
    shown: function () {
      var lines = Module['_velto_web_shown'] ? UTF8ToString(Module['_velto_web_shown']()).split('\n') : ['0 0'];
      var counts = lines[0].split(' ').map(Number);
      return {labels: counts[0], boxes: counts[1], pictures: lines.slice(1).filter(Boolean)};
    },
    // The texts drawn over the screen in the last frame (the splash screen's 联网失败), one a line.
    overlay: function () { return Module['_velto_web_overlay'] ? UTF8ToString(Module['_velto_web_overlay']()) : ''; },
    errors: function () { return errors.join('\n'); },
    // Where the element at path (as a script names it) is drawn, in CSS pixels of the page.
    rect: function (path) {
      var n = lengthBytesUTF8(path) + 1, p = _malloc(n);
      stringToUTF8(path, p, n);
      var text = UTF8ToString(Module['_velto_web_rect'](p));
      _free(p);
      if (text.indexOf('error') === 0)
        throw new Error(text);
      var v = text.split(' ').map(Number), r = Module['canvas'].getBoundingClientRect();
      return {x: r.left + v[0], y: r.top + v[1], width: v[2], height: v[3]};
    },
    // Each picture of the content by its path, and where its decoding is: 'later' (its pack has not
    // arrived yet), 'queued' (not asked for yet), 'pending', 'ready' or 'failed'.
    pictures: function () {
      var states = {};
      Object.keys(Velto.pictures).forEach(function (path) { states[path] = Velto.pictures[path].state; });
      return states;
    },
    // The pictures whose every pixel is opaque, as the build found them.
    opaque: function () {
      return Object.keys(Velto.pictures).filter(function (path) { return Velto.pictures[path].opaque; }).sort();
    },
    // performance.now() when the first frame was drawn, and what pictures() said then.
    firstFrame: null,
    firstFramePictures: null,
    // The pictures a frame before the first asked for before they were decoded (it drew nothing,
    // and was drawn again once they were there): none where the build saw the start's first screen.
    firstFrameWaits: [],
    // The text measured up to the first frame: {ahead, measured} the sizes measured ahead of the
    // game and by it ('size bold'), late the characters the game measured that were not measured
    // ahead ('size bold character'; none where the build saw the start's first screen at this size).
    firstFrameText: null,
    // Resolves when the first frame is drawn.
    ready: null,
    // Resolves with the scripted run's exit code (a page without a script never resolves it).
    finished: null,
    // Runs frames now (for benchmarks): each its own Runtime frame, drawn whole when whole is set;
    // returns each frame's milliseconds, the canvas's pixels included.
    frames: function (count, whole) {
      var times = [], ctx = Module['canvas'].getContext('2d');
      for (var i = 0; i < count; ++i) {
        var t0 = performance.now();
        Module['_velto_web_step'](whole ? 1 : 0);
        ctx.getImageData(0, 0, 1, 1); // the canvas has drawn what it was told
        times.push(performance.now() - t0);
      }
      return times;
    },
  };
  var resolveReady, resolveFinished;
  page.ready = new Promise(function (r) { resolveReady = r; });
  page.finished = new Promise(function (r) { resolveFinished = r; });
  window.velto = page;

  var fail = function (text) {
    say(text);
    errors.push(text);
    console.error(text);
    resolveFinished(2);
  };

  Module['canvas'] = document.getElementById('canvas');
  Module['print'] = function (text) { console.log(text); };
  Module['printErr'] = function (text) {
    errors.push(text);
    console.error(text);
  };
  // The game's log, line by line (a scripted run keeps its lines in its transcript instead).
  Module['onLog'] = function (level, text) {
    if (!level) {
      console.debug(text);
      return;
    }
    console.error(text);
    errors.push(text);
  };
  // What the page does once the first frame is there (set when the game starts).
  var afterFirstFrame = function () {};
  Module['onFirstFrame'] = function () {
    page.firstFrame = performance.now();
    page.firstFramePictures = page.pictures();
    page.firstFrameText = {ahead: Object.keys(Velto.aheadSizes).sort(), measured: Object.keys(Velto.measuredSizes).sort(),
      late: Velto.measuredLate.slice()};
    say('');
    resolveReady(page.firstFrame);
    afterFirstFrame();
  };
  Module['onScriptFinished'] = function (code, transcript, said) {
    page.scriptTranscript = transcript;
    if (said)
      errors.push(said.replace(/\n$/, ''));
    resolveFinished(code);
  };
  Module['onAbort'] = function (what) { fail('velto: ' + what); };

  // The command line: one option a parameter, in the order given.
  var args = [];
  var files = [];
  new URLSearchParams(window.location.search).forEach(function (value, name) {
    var kind = OPTIONS[name];
    if (!kind) {
      args = null;
      fail('velto: the page takes no parameter "' + name + '" (it takes ' + Object.keys(OPTIONS).join(', ') + ')');
      return;
    }
    if (args === null)
      return;
    if (kind === 'file') {
      // Kept under the name it has in its address, so messages name it as the address does.
      var path = '/args/' + (value.split('?')[0].split('/').filter(Boolean).pop() || name);
      files.push({url: value, path: path});
      args.push('--' + name, path);
    } else {
      args.push('--' + name, value);
    }
  });

  // The content comes in two packs (finish-page): velto.data, asked for at once (index.html
  // preloads it) and unpacked into /content as soon as it is there (the game starts once it is),
  // and velto.later.data, asked for once the first frame is drawn, with the pictures and sounds no
  // first screen shows, each of which has a stand-in in the first pack until then (it says the
  // file exists and how large a picture is). A pack: a 32-bit little-endian length, that many bytes
  // of JSON, then the files one after another. The JSON lists [path, size] of each file ([path,
  // size, 1] for a stand-in) as "files"; the first pack's also names the pictures every pixel of
  // which is opaque ("opaque", decided by the build), and the pictures each first screen shows in
  // its first frame ("first", by the start-screen option, "" for an ordinary start; measured by the
  // build), which start decoding as soon as the pack is there, while the code is still on its way,
  // and the characters its labels measure in it ("text", likewise; velto.js measures them ahead).
  var packs = {};
  var fetchPack = function (name) {
    if (!packs[name]) {
      packs[name] = fetch(Module['locateFile'](name), {credentials: 'same-origin'}).then(function (r) {
        if (!r.ok)
          throw new Error('HTTP ' + r.status);
        return r.arrayBuffer();
      }).catch(function (e) {
        throw new Error('cannot load the content (' + Module['locateFile'](name) + '): ' + e.message);
      });
    }
    return packs[name];
  };
  // The code comes in two parts where the build split it (finish-page): velto.wasm, with what the
  // first screens run up to their first frame, and velto.rest.wasm, with the rest, asked for once
  // the first frame is drawn (before the later pack). Until the rest is there, each function of it
  // has a stand-in in the code's table that brings the rest in first, at once (from the bytes
  // already fetched, or fetched there and then), and calls it: the game runs the same, and only
  // waits where it needs code that has not arrived yet.
  var REST = FILES['velto.rest.wasm'];
  var rest = {instance: null, bytes: null, asked: null};
  var restImports = function () { return {'m': Module['asm']}; };
  var restNow = function () {
    if (rest.instance)
      return;
    var bytes = rest.bytes;
    if (!bytes) {
      var xhr = new XMLHttpRequest();
      xhr.open('GET', REST, false);
      // The bytes as they are (a page's synchronous request cannot ask for an ArrayBuffer).
      xhr.overrideMimeType('text/plain; charset=x-user-defined');
      xhr.send();
      if (xhr.status !== 200)
        throw new Error('cannot load the code (' + REST + '): HTTP ' + xhr.status);
      var text = xhr.responseText;
      bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i)
        bytes[i] = text.charCodeAt(i) & 255;
    }
    rest.instance = new WebAssembly.Instance(new WebAssembly.Module(bytes), restImports());
  };
  var fetchRest = function () {
    if (!REST)
      return Promise.resolve();
    if (!rest.asked) {
      rest.asked = fetch(REST, {credentials: 'same-origin'}).then(function (r) {
        if (!r.ok)
          throw new Error('HTTP ' + r.status);
        return r.arrayBuffer();
      }).then(function (buffer) {
        rest.bytes = buffer;
        return WebAssembly.compile(buffer);
      }).then(function (module) {
        if (!rest.instance)
          rest.instance = new WebAssembly.Instance(module, restImports());
      }).catch(function (e) {
        // A stand-in asks for it again when it is needed.
        rest.asked = null;
        console.error('velto: cannot load the code (' + REST + '): ' + e.message);
      });
    }
    return rest.asked;
  };
  if (REST) {
    Module['instantiateWasm'] = function (imports, done) {
      imports['p'] = new Proxy({}, {get: function (target, index) {
        return function () {
          restNow();
          return wasmTable.get(Number(index)).apply(null, arguments);
        };
      }});
      var url = Module['locateFile']('velto.wasm');
      var whole = function () {
        return fetch(url, {credentials: 'same-origin'}).then(function (r) {
          if (!r.ok)
            throw new Error('HTTP ' + r.status);
          return r.arrayBuffer();
        }).then(function (buffer) { return WebAssembly.instantiate(buffer, imports); });
      };
      // Compiled as it arrives where the browser can (a server that sends .wasm with another type
      // makes it fall back to the whole file).
      var started = WebAssembly.instantiateStreaming
        ? WebAssembly.instantiateStreaming(fetch(url, {credentials: 'same-origin'}), imports).catch(whole) : whole();
      started.then(function (r) { done(r.instance, r.module); }, function (e) {
        args = null;
        fail('velto: cannot load the code (' + url + '): ' + e.message);
      });
      return {};
    };
  }

  // A pack's JSON and its files as {path, bytes, standIn}, their bytes where the pack has them.
  var readPack = function (buffer) {
    var bytes = new Uint8Array(buffer);
    var length = new DataView(buffer).getUint32(0, true);
    var at = 4 + length;
    var index = JSON.parse(new TextDecoder().decode(bytes.subarray(4, at)));
    var files = (index.files || []).map(function (entry) {
      var file = entry[0], size = entry[1];
      if (at + size > bytes.length)
        throw new Error('the pack ends inside ' + file);
      at += size;
      return {path: file, bytes: bytes.subarray(at - size, at), standIn: !!entry[2]};
    });
    return {index: index, files: files};
  };
  // Writes a pack's files into /content. The file system is the page's own (in memory, apart from
  // the code's memory), there from velto.js's start on, so a pack goes in as soon as it arrives,
  // while the code may still be on its way. Each file is made in its folder's node directly (each
  // folder made and looked up once), holding the pack's own bytes, as FS.writeFile would leave it
  // (a file there already, a stand-in, takes the new bytes) without its path walks, stream and
  // permission checks for every file: some 8 ms for the first pack's 116 files, four times that
  // on a phone.
  var folders = {};
  var FILE_MODE = 32768 | 438; // a regular file, read and written by all
  var unpack = function (files) {
    files.forEach(function (f) {
      var cut = f.path.lastIndexOf('/'), folder = f.path.slice(0, cut), name = f.path.slice(cut + 1);
      var parent = folders[folder];
      if (!parent) {
        FS.mkdirTree(folder);
        parent = folders[folder] = FS.lookupPath(folder).node;
      }
      var node = parent.contents[name] || parent.node_ops.mknod(parent, name, FILE_MODE, 0);
      node.contents = f.bytes;
      node.usedBytes = f.bytes.length;
      node.timestamp = Date.now();
    });
    return files;
  };
  // The first pack, as soon as it is there: its files go into the file system, its pictures are
  // known to the page, and those the first screen shows start decoding.
  var sounds = [];
  var firstPack = fetchPack('velto.data').then(function (buffer) {
    var pack = readPack(buffer);
    // The standard streams as well, which the runtime would otherwise open once the code is there.
    if (!FS.init.initialized)
      FS.init();
    unpack(pack.files);
    var opaque = {};
    (pack.index.opaque || []).forEach(function (path) { opaque[path] = true; });
    pack.files.forEach(function (f) {
      if (/^\/content\/Sprites\/.*\.(svg|png|webp)$/i.test(f.path))
        addPicture(f.path, f.bytes, f.standIn, !!opaque[f.path]);
      else if (/^\/content\/Sounds\/.*\.wav$/i.test(f.path))
        sounds.push(f.path);
    });
    if (args) {
      var start = args.indexOf('--start-screen'), screen = start >= 0 ? args[start + 1] : '';
      ((pack.index.first || {})[screen] || []).forEach(function (path) {
        if (Velto.pictures[path])
          decode(Velto.pictures[path]);
      });
      // And the characters its labels measure, while the code is on its way.
      if ((pack.index.text || {})[screen])
        Velto.measureAhead(pack.index.text[screen]);
    }
    return pack.files;
  });

  Module['preRun'] = [].concat(Module['preRun'] || [], [function () {
    addRunDependency('content');
    firstPack.then(function () {
      removeRunDependency('content');
    }).catch(function (e) {
      // The game does not start without its content.
      args = null;
      fail('velto: ' + e.message);
    });
  }, function () {
    if (!args)
      return;
    FS.mkdir('/args');
    files.forEach(function (f) {
      addRunDependency(f.path);
      fetch(f.url, {cache: 'no-store'}).then(function (r) {
        if (!r.ok)
          throw new Error('HTTP ' + r.status);
        return r.arrayBuffer();
      }).then(function (data) {
        FS.writeFile(f.path, new Uint8Array(data));
        removeRunDependency(f.path);
      }).catch(function (e) {
        args = null;
        fail('velto: cannot fetch ' + f.url + ': ' + e.message);
        removeRunDependency(f.path);
      });
    });
  }]);

  // A length attribute of an SVG root in user units ("128", "128px"); 0 for others.
  var length = function (value) {
    var m = /^\s*([0-9.eE+-]+)(px)?\s*$/.exec(value || '');
    var v = m ? parseFloat(m[1]) : 0;
    return v > 0 ? v : 0;
  };
  var svgSize = function (text) {
    var tag = /<svg[\s>][^>]*>/.exec(text);
    if (!tag)
      return null;
    var attr = function (name) {
      var m = new RegExp('\\s' + name + '\\s*=\\s*("([^"]*)"|\'([^\']*)\')').exec(tag[0]);
      return m ? (m[2] !== undefined ? m[2] : m[3]) : '';
    };
    var w = length(attr('width')), h = length(attr('height'));
    var box = attr('viewBox').split(/[\s,]+/).filter(Boolean).map(parseFloat);
    var vw = box.length === 4 && box[2] > 0 ? box[2] : 0, vh = box.length === 4 && box[3] > 0 ? box[3] : 0;
    return {width: w || vw, height: h || vh};
  };

  // A raster picture's size from its header: PNG, or WebP (lossy, lossless or extended).
  var rasterSize = function (bytes) {
    var v = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
    var tag = function (at) { return String.fromCharCode(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]); };
    if (bytes.length >= 24 && tag(12) === 'IHDR')
      return {width: v.getUint32(16), height: v.getUint32(20)};
    if (bytes.length < 30 || tag(0) !== 'RIFF' || tag(8) !== 'WEBP')
      return null;
    var u24 = function (at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16; };
    if (tag(12) === 'VP8X')
      return {width: u24(24) + 1, height: u24(27) + 1};
    if (tag(12) === 'VP8L') {
      var bits = v.getUint32(21, true);
      return {width: (bits & 0x3fff) + 1, height: (bits >>> 14 & 0x3fff) + 1};
    }
    if (tag(12) === 'VP8 ')
      return {width: v.getUint16(26, true) & 0x3fff, height: v.getUint16(28, true) & 0x3fff};
    return null;
  };

  // The pictures of the content, decoded by the browser when they are first wanted (a picture of
  // the later pack is 'later' until the pack is there, and is decoded then): a screen's
  // frame asks for its own and is drawn once they are there (velto.js), so the first screen waits
  // only for what it draws. Once it is drawn, the rest are decoded one at a time while the page is
  // idle, so that a later screen finds its pictures ready. A vector picture becomes an image (the
  // browser builds a document for each SVG on the page's thread, some milliseconds apiece, which is
  // why none is built before it is wanted); a raster one is decoded off the page's thread.
  var TYPES = {png: 'image/png', webp: 'image/webp'};
  var idle = [], settledAll = [];
  var decode = function (p) {
    if (p.state === 'later')
      p.wanted = true;
    if (p.state !== 'queued')
      return;
    p.state = 'pending';
    // Ready or failed: a frame that could not be drawn without it is drawn now.
    var settle = function (state, image) {
      p.image = image;
      p.state = state;
      p.settled();
      if (p.awaited) {
        p.awaited = false;
        Module['_velto_web_wake'](0);
      }
    };
    var bytes = p.bytes, text = p.kind === 'svg' ? new TextDecoder().decode(bytes) : null, decoded;
    // The game's own art is drawn from its shapes (vector.js): ready at once, no document built.
    var vector = text === null ? null : VeltoVector.read(text);
    if (vector) {
      p.vector = vector;
      p.size = p.size || {width: vector.width, height: vector.height};
      settle('ready', null);
      return;
    }
    if (text !== null) {
      // From a data: address: a blob's address costs the page a round trip to the browser's
      // process, 1 to 5 ms, more than building the picture's document.
      var image = new Image();
      image.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(text);
      decoded = image.decode().then(function () { return image; });
    } else if (window.createImageBitmap) {
      decoded = createImageBitmap(new Blob([bytes], {type: TYPES[p.kind]}));
    } else {
      // A browser without it (Safari before 15) decodes an image from the blob's address.
      var raster = new Image(), address = URL.createObjectURL(new Blob([bytes], {type: TYPES[p.kind]}));
      raster.src = address;
      decoded = raster.decode().then(function () { return raster; });
      decoded.then(null, function () {}).then(function () { URL.revokeObjectURL(address); });
    }
    // Not a picture the browser can read: the game reports it when it draws it.
    decoded.then(function (image) { settle('ready', image); }, function () { settle('failed', null); });
  };
  var wantPicture = decode;
  var decodeWhenIdle = function () {
    var later = window.requestIdleCallback ? window.requestIdleCallback.bind(window)
                                           : function (f) { return setTimeout(f, 16); };
    var next = function () {
      while (idle.length && idle[0].state !== 'queued')
        idle.shift();
      if (!idle.length)
        return;
      var p = idle.shift();
      decode(p);
      p.done.then(function () { later(next); });
    };
    later(next);
  };

  // A picture of the content, its bytes as its pack has them (a stand-in's until its pack is there).
  var addPicture = function (path, bytes, standIn, opaque) {
    var kind = (/\.(svg|png|webp)$/i.exec(path)[1]).toLowerCase();
    var settled;
    var done = new Promise(function (r) { settled = r; });
    // Its size is read from the file when it is first asked.
    var p = Velto.pictures[path] = {path: path, kind: kind, state: standIn ? 'later' : 'queued', settled: settled, done: done,
      bytes: bytes, image: null, size: null, opaque: opaque};
    p.naturalSize = function () {
      if (!p.size)
        p.size = (kind === 'svg' ? svgSize(new TextDecoder().decode(p.bytes)) : rasterSize(p.bytes)) || {width: 0, height: 0};
      return p.size;
    };
    idle.push(p);
    settledAll.push(done);
  };

  // Sound waits for the page's first tap or key: browsers let a page sound only after one.
  var AudioContextType = window.AudioContext || window.webkitAudioContext;
  var unlock = function () {
    if (Velto.audio && Velto.audio.state !== 'running')
      Velto.audio.resume();
  };
  var preloadSound = function (path) {
    if (!Velto.audio)
      return Promise.resolve();
    var bytes = FS.readFile(path);
    return Velto.audio.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length))
      .then(function (buffer) { Velto.sounds[path] = buffer; }, function () {});
  };

  // The cross-tab lock on the progress (the Web Locks API): the tab in front holds it (it lets it go
  // when it is hidden or loses the focus, and takes it again when it comes back), and a change of
  // the progress runs only in the tab that holds it (WebSettings.cpp), so two tabs on one store
  // never both spend one balance. A tab that takes it looks at the storage afresh, as it does when
  // the storage event says another tab changed it.
  var lock = Module['storeLock'] = {supported: !!(navigator.locks && navigator.locks.request), held: false,
    wanted: false, name: '', letGo: null, abort: null, granted: null};
  var storageChanged = function () {
    if (Module['_velto_web_storage_changed']) {
      Module['_velto_web_storage_changed']();
      Module['_velto_web_wake'](0);
    }
  };
  var takeLock = function () {
    if (!lock.supported || lock.held || lock.wanted)
      return lock.granted;
    lock.wanted = true;
    lock.abort = new AbortController();
    lock.granted = new Promise(function (granted) {
      navigator.locks.request(lock.name, {signal: lock.abort.signal}, function () {
        lock.wanted = false;
        lock.held = true;
        granted();
        storageChanged();
        return new Promise(function (done) { lock.letGo = done; });
      }).catch(function () { granted(); });
    });
    return lock.granted;
  };
  var leaveLock = function () {
    if (lock.held) {
      lock.held = false;
      lock.letGo();
    } else if (lock.wanted) {
      lock.wanted = false;
      lock.abort.abort();
    }
  };

  var listen = function () {
    var canvas = Module['canvas'];
    var types = {mouse: 0, touch: 1, pen: 2};
    var pointer = function (kind) {
      return function (e) {
        if (kind === 0)
          unlock();
        if (e.pointerType === 'mouse' && e.button !== 0 && kind !== 1)
          return;
        var r = canvas.getBoundingClientRect();
        Module['_velto_web_pointer'](kind, e.pointerId, types[e.pointerType] || 0, e.clientX - r.left, e.clientY - r.top);
        e.preventDefault();
      };
    };
    canvas.addEventListener('pointerdown', function (e) {
      // The canvas keeps a pointer that went down on it until it is let go, also outside.
      canvas.setPointerCapture(e.pointerId);
      pointer(0)(e);
    });
    canvas.addEventListener('pointermove', pointer(1));
    canvas.addEventListener('pointerup', pointer(2));
    canvas.addEventListener('pointercancel', pointer(3));
    // A touch must not also scroll, zoom or bring up the page's menu.
    canvas.addEventListener('touchstart', function (e) { e.preventDefault(); }, {passive: false});
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    // The DOM's key values as velto's key names (src/platform/scene/Key.h); letters and digits are
    // their own names. Other keys (F5, say) are left to the browser.
    var KEYS = {' ': 'Space', 'Enter': 'Enter', 'Escape': 'Escape', 'Backspace': 'Backspace', 'Tab': 'Tab',
      'ArrowLeft': 'Left', 'ArrowRight': 'Right', 'ArrowUp': 'Up', 'ArrowDown': 'Down'};
    window.addEventListener('keydown', function (e) {
      unlock();
      if (e.repeat || e.ctrlKey || e.metaKey || e.altKey)
        return;
      var name = KEYS[e.key] || (/^[0-9A-Za-z]$/.test(e.key) ? e.key.toUpperCase() : null);
      if (!name)
        return;
      var n = lengthBytesUTF8(name) + 1, p = _malloc(n);
      stringToUTF8(name, p, n);
      Module['_velto_web_key'](p);
      _free(p);
      e.preventDefault();
    });
    // Motion follows the browser's reduced-motion preference as it changes.
    if (typeof matchMedia === 'function') {
      var reduce = matchMedia('(prefers-reduced-motion: reduce)');
      var follow = function () { Module['_velto_web_reduced_motion'](reduce.matches ? 1 : 0); };
      if (reduce.addEventListener)
        reduce.addEventListener('change', follow);
      else if (reduce.addListener)
        reduce.addListener(follow);
    }
    window.addEventListener('storage', storageChanged);
    // The game draws only when a frame is due: a new size of the canvas is one.
    window.addEventListener('resize', function () { Module['_velto_web_wake'](1); });
    window.addEventListener('blur', leaveLock);
    window.addEventListener('focus', takeLock);
    document.addEventListener('visibilitychange', function () {
      document.hidden ? leaveLock() : takeLock();
      Module['_velto_web_visibility'](document.hidden ? 1 : 0);
      if (Velto.audio)
        document.hidden ? Velto.audio.suspend() : unlock();
    });
  };

  // The service worker keeps this version's files for starts without a network (sw.js). Where the
  // browser offers none (an address that is not secure, a private window), the page works as it is.
  var keepOffline = function () {
    if (!navigator.serviceWorker || !window.isSecureContext)
      return;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('velto: this version is not kept for offline starts: ' + (e && e.message || e));
    });
  };

  Module['onRuntimeInitialized'] = function () {
    if (!args)
      return;
    say('加载中…');
    Velto.wantPicture = function (p) {
      wantPicture(p);
      if (p.state !== 'ready' && page.firstFrame === null && page.firstFrameWaits.indexOf(p.path) < 0)
        page.firstFrameWaits.push(p.path);
    };
    performance.mark('velto-runtime');
    // The later pack: its pictures are decoded at once where a screen has asked for them, the
    // others while the page is idle; then its sounds. Without it they cannot be shown or played.
    var later = null;
    var laterPack = function () {
      if (!later) {
        later = fetchPack('velto.later.data').then(function (buffer) {
          unpack(readPack(buffer).files).forEach(function (f) {
            var p = Velto.pictures[f.path];
            if (p)
              p.bytes = f.bytes;
            if (p && p.state === 'later') {
              p.state = 'queued';
              p.wanted ? decode(p) : idle.push(p);
            }
          });
        }, function (e) {
          errors.push('velto: ' + e.message);
          console.error('velto: ' + e.message);
          Object.keys(Velto.pictures).forEach(function (path) {
            var p = Velto.pictures[path];
            if (p.state === 'later') {
              p.state = 'failed';
              p.settled();
            }
          });
          // A frame that waited for one of them is drawn without it (and says so).
          Module['_velto_web_wake'](0);
        });
      }
      return later;
    };
    // The game starts at once: each screen waits for its own pictures. Once the first is drawn the
    // later pack is asked for, the other pictures and the sounds decode while the page is idle (it
    // is silent until the first tap anyway), and the version is kept for offline starts. A script
    // runs in one go, so every picture is there and decoded before it.
    // The audio context too: the browser's first one in a session takes some 70 ms to open its
    // output, which the first frame does not wait for.
    afterFirstFrame = function () {
      decodeWhenIdle();
      if (AudioContextType) {
        try {
          Velto.audio = new AudioContextType();
        } catch (e) {
          Velto.audio = null;
        }
      }
      // The rest of the code first, alone on the link, then the later pack.
      fetchRest().then(laterPack).then(function () {
        decodeWhenIdle();
        sounds.forEach(preloadSound);
        // A scripted run is a tool's: it keeps nothing.
        if (!scripted)
          keepOffline();
      });
    };
    var scripted = args.indexOf('--script') >= 0;
    var before = scripted ? Promise.all([fetchRest(), laterPack().then(function () {
      idle.slice().forEach(decode);
      return Promise.all(settledAll);
    })]) : Promise.resolve();
    // The lock is asked for at once; a script, which runs in one go, waits for it (a second at most:
    // another tab in front keeps it).
    var dataDir = args.indexOf('--data-dir');
    lock.name = 'velto-progress:' + (dataDir >= 0 ? args[dataDir + 1] : 'velto');
    var locked = takeLock();
    var lockWait = scripted && locked ? [Promise.race([locked, new Promise(function (r) { setTimeout(r, 1000); })])] : [];
    Promise.all([before].concat(lockWait)).then(function () {
      performance.mark('velto-preloaded');
      listen();
      performance.mark('velto-main');
      var code = callMain(args);
      if (code) {
        say('velto: ' + (errors[errors.length - 1] || 'exit ' + code));
        resolveFinished(code);
      } else if (!scripted) {
        // The pictures the loaded screen already shows start decoding now, while its first frame
        // is being made; those its start-up adds are asked for by that frame.
        page.shown().pictures.forEach(function (path) {
          if (Velto.pictures[path])
            decode(Velto.pictures[path]);
        });
      }
    });
  };
})();
