// Starts the casualkit web program on the page's canvas: the web build's page and exported
// playables share it. The program itself is casualkit.js (loaded after this has run).
//
//   ckBoot({args: [...], persist: true, files: [{path, data}], wasmBinary, noInitialRun})
//
// persist: saves and preferences live in /data, kept in the browser's IndexedDB; each write
// there is copied to it shortly after (and when the page is hidden), and read back before
// the program starts. files: written into the program's file system before it starts.
// window.ckStats counts frames for tests and measurements.
"use strict";

function ckBoot(config) {
  var canvas = document.getElementById("canvas");
  var stats = (window.ckStats = {
    bootAt: performance.now(),
    mainAt: null,
    firstFrameAt: null,
    lastFrameAt: null,
    frames: 0,
    persisted: 0,
    syncing: false,  // written data not yet in the browser's storage
    exited: false,
  });

  function persistence() {
    FS.mkdir("/data");
    FS.mount(IDBFS, {}, "/data");
    addRunDependency("ck-data");
    FS.syncfs(true, function (err) {
      if (err) console.warn("casualkit: cannot read saved data from the browser: " + err);
      removeRunDependency("ck-data");
    });
    var running = false;
    var again = false;
    var timer = null;
    function copyOut() {
      if (running) {
        again = true;
        return;
      }
      running = true;
      FS.syncfs(false, function (err) {
        running = false;
        if (err) console.warn("casualkit: cannot save data in the browser: " + err);
        else stats.persisted++;
        if (again) {
          again = false;
          copyOut();
        } else {
          stats.syncing = timer !== null;
        }
      });
    }
    function soon(path) {
      if (typeof path === "string" && path.indexOf("/data/") !== 0) return;
      stats.syncing = true;
      if (timer === null)
        timer = setTimeout(function () {
          timer = null;
          copyOut();
        }, 30);
    }
    // Every write, rename and removal of the program goes through these.
    var write = FS.write;
    FS.write = function (stream) {
      var n = write.apply(FS, arguments);
      soon(stream && stream.path);
      return n;
    };
    var rename = FS.rename;
    FS.rename = function (from, to) {
      rename.apply(FS, arguments);
      soon(to);
    };
    var unlink = FS.unlink;
    FS.unlink = function (path) {
      unlink.apply(FS, arguments);
      soon(path);
    };
    document.addEventListener("visibilitychange", function () {
      if (document.hidden) copyOut();
    });
    window.addEventListener("pagehide", copyOut);
  }

  function writeFiles() {
    (config.files || []).forEach(function (f) {
      var dir = f.path.substring(0, f.path.lastIndexOf("/"));
      if (dir) FS.mkdirTree(dir);
      FS.writeFile(f.path, f.data);
    });
  }

  // Browsers keep sound off until the first gesture: resume it on every tap and key.
  function resumeSound() {
    var sdl = window.Module && Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state !== "running")
      sdl.audioContext.resume();
  }
  ["pointerdown", "touchstart", "keydown"].forEach(function (type) {
    window.addEventListener(type, resumeSound, true);
  });

  var module = {
    canvas: canvas,
    arguments: config.args || [],
    noInitialRun: !!config.noInitialRun,
    print: function (text) {
      console.log(text);
    },
    printErr: function (text) {
      console.warn(text);
    },
    preRun: [
      function () {
        if (config.persist) persistence();
        writeFiles();
      },
    ],
    onRuntimeInitialized: function () {
      if (!config.noInitialRun) stats.mainAt = performance.now();
    },
    postMainLoop: function () {
      var now = performance.now();
      if (stats.firstFrameAt === null) stats.firstFrameAt = now;
      stats.lastFrameAt = now;
      stats.frames++;
    },
    onExit: function () {
      stats.exited = true;
    },
  };
  if (config.wasmBinary) module.wasmBinary = config.wasmBinary;
  for (var key in config.module || {}) module[key] = config.module[key];
  window.Module = module;
  canvas.addEventListener("contextmenu", function (e) {
    e.preventDefault();
  });
  return module;
}
