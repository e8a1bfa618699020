// Stand-ins for the GL 1.1 calls that emscripten's legacy GL emulation lacks,
// for the page built on that emulation: display lists record nothing (the
// text is not drawn). The page built on gl11/ has none of this.
mergeInto(LibraryManager.library, {
  glGenLists: function(range) { return 1; },
  glNewList: function(list, mode) {},
  glEndList: function() {},
  glCallList: function(list) {},
  glCallLists: function(n, type, lists) {},
  glListBase: function(base) {},
  glDeleteLists: function(list, range) {},
});
